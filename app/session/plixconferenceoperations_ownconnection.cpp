// The actions on the user's own connection: call-me, billing code, video
// access and the own video.

#include <string>

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

namespace {

// The call-me number of the first default entry of the first toll list.
std::string defaultCallMeNumber(const ConferenceInfo &record) {
  for (const ConferenceNumberEntry &entry : record.conferenceNumbers)
    if (entry.isDefault) return entry.callMeNumber;
  return std::string();
}

}  // namespace

void PlixConferenceOperations::callMeHost(QString phoneNumber) {
  startOperation("PlixConferenceOperations::callMeHost", meetingBinding(), m_watcherCallMeHost,
                 [&](MeetingInterface *api) {
                   const CallMEHost_s request{m_currentInfo->meetingId,    m_currentInfo->conferenceCode,
                                             m_currentInfo->hostCode,     m_audioId.toStdString(),
                                             m_billingCode.toStdString(), phoneNumber.toStdString(),
                                             defaultCallMeNumber(*m_currentInfo)};
                   return api->startCallMeHost(request, CallbackInfo_s(),
                                               Completion(this, &PlixConferenceOperations::OnComplete_CallMeHost));
                 });
}

void PlixConferenceOperations::OnComplete_CallMeHost() {
  const ServerResponse response = *takeResult(m_watcherCallMeHost);
  if (acceptServerResponse(response, "OnComplete_CallMeHost", "OnComplete_CallMeHost"))
    emit sig_CallMeHostComplete(response);
}

void PlixConferenceOperations::updateBillingCode(QString code) {
  m_billingCode = code;
  startOperation("PlixConferenceOperations::updateBillingCode", meetingBinding(), m_watcherUpdateBillingCode,
                 [&](MeetingInterface *api) {
                   return api->startUpdateBillingCode(
                       m_currentInfo->meetingId, std::to_string(m_currentInfo->properties.meetingNumericId),
                       code.toStdString(), CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_UpdateBillingCode));
                 });
}

void PlixConferenceOperations::OnComplete_UpdateBillingCode() {
  const ServerResponse response = *takeResult(m_watcherUpdateBillingCode);
  if (acceptServerResponse(response, "OnComplete_UpdateBillingCode", nullptr))
    emit sig_BillingCodeUpdated();
}

void PlixConferenceOperations::requestVideoAccess() {
  startOperation("PlixConferenceOperations::requestVideoAccess", meetingBinding(), m_watcherRequestVideoAccess,
                 [&](MeetingInterface *api) {
                   return api->startRequestVideoAccess(
                       m_currentInfo->accountUserName, CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_RequestVideoAccess));
                 });
}

// Every answer goes to the windows, which tell the user what it says.
void PlixConferenceOperations::OnComplete_RequestVideoAccess() {
  emit sig_RequestVideoAccess(*takeResult(m_watcherRequestVideoAccess));
}

void PlixConferenceOperations::startVideo(QString participantId) {
  startOperation("PlixConferenceOperations::startVideo", meetingBinding(), m_watcherStartVideo,
                 [&](MeetingInterface *api) {
                   return api->startStartVideo(m_currentInfo->meetingId, participantId.toStdString(), CallbackInfo_s(),
                                               Completion(this, &PlixConferenceOperations::OnComplete_StartVideo));
                 });
}

void PlixConferenceOperations::OnComplete_StartVideo() {
  const SessionResult result = takeResult(m_watcherStartVideo);
  const bool success = acceptServerResponse(*result.response, "OnComplete_StartVideo", nullptr);
  emit sig_StartVideo(success, QString::fromStdString(result.token));
}

void PlixConferenceOperations::stopVideo(QString participantId) {
  startOperation("PlixConferenceOperations::stopVideo", meetingBinding(), m_watcherStopVideo,
                 [&](MeetingInterface *api) {
                   return api->startStopVideo(m_currentInfo->meetingId, participantId.toStdString(), CallbackInfo_s(),
                                              Completion(this, &PlixConferenceOperations::OnComplete_StopVideo));
                 });
}

void PlixConferenceOperations::OnComplete_StopVideo() {
  emit sig_StopVideo(acceptServerResponse(*takeResult(m_watcherStopVideo), "OnComplete_StopVideo", nullptr));
}
