// The actions on the user's own connection: call-me, billing code, video
// access and the own video.

#include <string>

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"
#include "session/signinarea.h"
#include "shell/writelog.h"

namespace {

// The call-me number of the first default entry of the first toll list.
std::string defaultCallMeNumber(const ConferenceInfo &record) {
  for (const ConferenceNumberEntry &entry : record.conferenceNumbers)
    if (entry.isDefault) return entry.callMeNumber;
  // Without a default entry the call-me request still goes out, with this field empty.
  return std::string();
}

}  // namespace

// The request gathers what earlier steps left behind: the codes in the meeting record, the audio
// id taken from the VOIP configuration's attendee PIN, and the code last given to
// updateBillingCode. The user's number and the default call-me number travel in separate fields.
void PlixConferenceOperations::callMeHost(QString phoneNumber) {
  m_callMeHost.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    const CallMEHost_s request{m_currentInfo->meetingId,
                               m_currentInfo->conferenceCode,
                               m_currentInfo->hostCode,
                               m_audioId.toStdString(),
                               m_billingCode.toStdString(),
                               phoneNumber.toStdString(),
                               defaultCallMeNumber(*m_currentInfo)};
    return api->start(&MeetingInterface::CallMeHost, done, request, CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_CallMeHost(ServerResponse *result) {
  const ServerResponse response = *result;
  if (acceptServerResponse(response, __PRETTY_FUNCTION__))
    emit sig_CallMeHostComplete(response);
}

void PlixConferenceOperations::updateBillingCode(QString code) {
  // Stored before the request starts and not taken back when the server refuses the code:
  // callMeHost sends whatever was given last.
  m_billingCode = code;
  m_updateBillingCode.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::UpdateBillingCode, done, m_currentInfo->meetingId,
                      std::to_string(m_currentInfo->properties.meetingNumericId), code.toStdString(), CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_UpdateBillingCode(ServerResponse *result) {
  const ServerResponse response = *result;
  // One of the two signals follows either outcome, so whoever waits for the code to be settled
  // hears of a refusal too.
  if (acceptServerResponse(response))
    emit sig_BillingCodeUpdated();
  else
    emit sig_BillingCodeFailed();
}

// The code is sent on the way into the meeting: without an answer the road
// ends as a refused code ends it.
void PlixConferenceOperations::billingCodeUnanswered() {
  // The error text goes out first, then the same signal that a refused code gives.
  meetingStepUnanswered();
  emit sig_BillingCodeFailed();
}

// Asks by the account's user name; no meeting id goes along.
void PlixConferenceOperations::requestVideoAccess() {
  m_requestVideoAccess.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::RequestVideoAccess, done, m_currentInfo->accountUserName, CallbackInfo_s());
  });
}

// Every answer goes to the windows, which tell the user what it says.
void PlixConferenceOperations::OnComplete_RequestVideoAccess(ServerResponse *result) {
  // A failed answer is passed on like a good one, without acceptServerResponse, so receivers have
  // to read the status themselves.
  emit sig_RequestVideoAccess(*result);
}

void PlixConferenceOperations::startVideo(QString participantId) {
  m_startVideo.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::StartVideo, done, m_currentInfo->meetingId, participantId.toStdString(),
                      CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_StartVideo(SessionResult result) {
  const bool success = acceptServerResponse(*result.response);
  // The token is emitted after a failure as well; receivers must look at the success flag before
  // using it.
  emit sig_StartVideo(success, QString::fromStdString(result.token));
}

void PlixConferenceOperations::stopVideo(QString participantId) {
  m_stopVideo.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::StopVideo, done, m_currentInfo->meetingId, participantId.toStdString(),
                      CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_StopVideo(ServerResponse *result) {
  // Success and failure share this signal; the result of the check is its argument.
  emit sig_StopVideo(acceptServerResponse(*result));
}
