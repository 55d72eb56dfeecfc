// The road into a meeting: start, details, VOIP configuration, join, the two
// notifications; and the ways out used by a sign-out: leaving and ending.

#include <QTimer>

#include <memory>

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"
#include "session/signinarea.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/writelog.h"

namespace {

using OperationRequest::isHttpSuccess;
using OperationRequest::isSuccess;
using OperationRequest::isDetailsSuccess;

// Consecutive details answers without a server answer that are reported once.
constexpr int kUnansweredDetailsReport = 4;

}  // namespace

MeetingInfo PlixConferenceOperations::meetingInfo() const {
  return MeetingInfo{m_currentInfo->meetingId, std::string(), std::to_string(m_selfParticipantId)};
}

void PlixConferenceOperations::startConferenceMeeting() {
  const System_Info systemInfo = getSystemInfo();
  m_startConferenceMeeting.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::StartConferenceMeeting, done, m_currentInfo->meetingId, systemInfo,
                      CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_StartConferenceMeeting(ServerResponse *result) {
  const ServerResponse response = *result;
  if (!isHttpSuccess(response.httpStatus)) {
    checkServerResponseError(response);
  } else if (response.status == 1) {
    // This user's own meeting: no host has to admit the user.
    m_hostApprovalMode = false;
    getConferenceMeetingDetails(true);
    emit sig_StartMeeting();
  } else if (QString::fromStdString(response.message) == QLatin1String("Meeting Already Started")) {
    m_hostApprovalMode = true;
    getConferenceMeetingDetails(false);
  } else {
    checkServerResponseError(response);
  }
}

// A step into the meeting that the server left unanswered ends the road
// there, as a refused one does: the user is told and may sign in again.
void PlixConferenceOperations::meetingStepUnanswered() {
  emit sig_RestAPIError(QString::fromLatin1(SignInArea::kNoAnswerText));
}

void PlixConferenceOperations::getConferenceMeetingDetails(bool started) {
  m_getConferenceMeetingDetails.start(__PRETTY_FUNCTION__, meetingBinding(), detailsRequest(started));
}

void PlixConferenceOperations::OnComplete_GetConferenceMeetingDetails(ConferenceInfo *result) {
  // The worker's copy is the program's to delete, also when it is ignored.
  std::unique_ptr<ConferenceInfo> record(result);
  if (m_joined || m_signingOut || !record || !m_restApi) return;
  // A failed answer carries no meeting: the record taken before stays.
  const ServerResponse response = record->response;
  if (isDetailsSuccess(response)) {
    takeRecord(record.get());
    m_detailsRetryCount = 0;
    m_detailsRetryDelayMs = 0;
    InitializeInterruptChannel();
    if (!m_hostApprovalMode) {
      if (m_interruptApi) listenNodeStart();
      getVOIPConfiguration();
      return;
    }
    // The running client decides once the listener runs; without a channel
    // nobody can be asked.
    emit sig_MeetingAlreadyInProgress(true, false);
    if (m_interruptApi) {
      listenNodeStart();
    } else {
      m_hostApprovalMode = false;
      goAheadWithJoin();
    }
  } else if (response.httpStatus == 0) {
    retryMeetingDetailsLater();
    if (++m_detailsRetryCount < kUnansweredDetailsReport) return;
    m_detailsRetryCount = 0;
    checkServerResponseError(response);
  } else {
    m_detailsRetryCount = 0;
    m_detailsRetryDelayMs = 0;
    checkServerResponseError(response);
  }
}

// Unlike details answered without HTTP status, which are asked again,
// details the server leaves unanswered that long end the road.
void PlixConferenceOperations::meetingDetailsUnanswered() {
  if (m_joined || m_signingOut || !m_restApi) return;
  m_detailsRetryCount = 0;
  m_detailsRetryDelayMs = 0;
  meetingStepUnanswered();
}

// Details that got no answer are asked again after a back-off that doubles
// from meetingDetailsRetryFirstMs up to the poll period.
void PlixConferenceOperations::retryMeetingDetailsLater() {
  const Timings &timings = Timings::instance();
  m_detailsRetryDelayMs = m_detailsRetryDelayMs == 0
                              ? timings.meetingDetailsRetryFirstMs
                              : qMin(2 * m_detailsRetryDelayMs, timings.meetingDetailsPollMs);
  m_detailsRetryTimer->start(m_detailsRetryDelayMs);
}

void PlixConferenceOperations::getVOIPConfiguration() {
  const System_Info systemInfo = getSystemInfo();
  m_getVOIPConfiguration.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::GetVOIPConfiguration, done, m_currentInfo->meetingId, systemInfo.osName,
                      "PJSIP", CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_GetVOIPConfiguration(VOIPConfig *result) {
  const VOIPConfig config = *result;
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_GetVOIPConfiguration HTTP_Response_Code %d %d", config.response.httpStatus,
            config.response.status);
  if (!isSuccess(config.response)) {
    checkServerResponseError(config.response);
    return;
  }
  m_audioId = QString::fromStdString(config.attendeePin);
  emit sig_VOIPConfigurationComplete(config);
  addUserToConference();
}

void PlixConferenceOperations::addUserToConference() {
  m_joined = false;
  m_selfParticipantId = 0;
  const System_Info systemInfo = getSystemInfo();
  m_addUserToConference.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::AddUserToConference, done, m_currentInfo->meetingId, m_currentInfo->user,
                      ClientType_Desktop, systemInfo, AddUserInfo{m_audioId, 1, QStringLiteral("30")},
                      CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_AddUserToConference(JoinResult result) {
  m_selfParticipantId = result.participantId;
  if (!isSuccess(*result.response)) {
    checkServerResponseError(*result.response);
    return;
  }
  m_hostApprovalMode = false;
  m_hostPresenceCheck = false;
  m_presenceCheck = true;
  m_joined = true;
  storeProfileSettings();
  emit sig_AddUserToConference();
}

void PlixConferenceOperations::storeProfileSettings() {
  if (!m_currentInfo) return;
  const User &user = m_currentInfo->user;
  QString fullName = QString::fromStdString(user.firstName);
  if (!user.lastName.empty()) fullName += " " + QString::fromStdString(user.lastName);
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  store->setValue("ProfileFullUserName", fullName);
  store->setValue("ProfileMobile", QString::fromStdString(user.mobile));
  store->setValue("ProfileOffice", QString::fromStdString(user.office));
  store->setValue("ProfileAccountID", m_currentInfo->accountSetting.accountId);
}

void PlixConferenceOperations::notifyMeetingStart() {
  m_notifyMeetingStart.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::NotifyMeetingStart, done, m_currentInfo->meetingId, 1, CallbackInfo_s());
  });
}

// A notification the server did not answer properly is reported; one it
// refused is not.
bool PlixConferenceOperations::isNotificationAccepted(const ServerResponse &response) {
  if (!isHttpSuccess(response.httpStatus)) checkServerResponseError(response);
  return isSuccess(response);
}

void PlixConferenceOperations::OnComplete_NotifyMeetingStart(ServerResponse *result) {
  if (isNotificationAccepted(*result)) emit sig_NotifyMeetingStart();
}

void PlixConferenceOperations::notifyParticipantJoin() {
  m_notifyParticipantJoin.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::NotifyParticipantJoin, done, m_currentInfo->meetingId,
                      std::to_string(m_selfParticipantId), 1, CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_NotifyParticipantJoin(ServerResponse *result) {
  if (isNotificationAccepted(*result)) emit sig_NotifyParticipantJoin();
}

// The removal target is noted only once the request runs: a request refused
// because another removal runs must not change what that one reports.
bool PlixConferenceOperations::removeUserFromConference() {
  const bool started = m_removeUserFromConference.start(
      __PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
        return api->start(&MeetingInterface::RemoveUserFromConference, done, m_currentInfo->meetingId,
                          std::to_string(m_selfParticipantId), CallbackInfo_s());
      });
  if (started) m_removalTarget = false;
  return started;
}

// Completes the user's own leaving and the removal of another participant.
// The user has left with any answer of the server, whatever its status (the
// service answers a user who is already gone with "Invalid Meeting
// Participant"); without an answer the leaving failed, and a sign-out goes
// on to the meeting's end all the same. Another participant is removed only
// when the server confirms it.
void PlixConferenceOperations::OnComplete_RemoveUserFromConference(ServerResponse *result) {
  const ServerResponse response = *result;
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_RemoveUserFromConference HTTP_Response_Code %d %d", response.httpStatus,
            response.status);
  // An answer after the bindings were released belongs to no meeting.
  const bool done = m_restApi && (m_removalTarget ? isSuccess(response) : isHttpSuccess(response.httpStatus));
  if (!done) {
    if (m_restApi) checkServerResponseError(response);
    if (m_removalTarget) return;
    if (m_signingOut)
      endConferenceMeeting();
    else
      emit sig_RemoveUserFromConferenceFailed();
    return;
  }
  if (m_removalTarget) {
    emit sig_RemoveUserFromConferenceParticipant();
    return;
  }
  m_joined = false;
  m_presenceCheck = false;
  m_presenceGrace = true;
  emit sig_RemoveUserFromConference();
}

bool PlixConferenceOperations::endConferenceMeeting() {
  const bool started =
      m_endConferenceMeeting.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
        return api->start(&MeetingInterface::EndConferenceMeeting, done, m_currentInfo->meetingId, CallbackInfo_s());
      });
  if (!started && m_signingOut && m_endConferenceMeeting.isIdle()) {
    m_signingOut = false;
    QMetaObject::invokeMethod(this, [this] { emit sig_EndConferenceMeeting(false); }, Qt::QueuedConnection);
  }
  return started;
}

void PlixConferenceOperations::OnComplete_EndConferenceMeeting(ServerResponse *result) {
  const ServerResponse response = *result;
  const bool success = isSuccess(response);
  if (!success) checkServerResponseError(response);
  m_signingOut = false;
  emit sig_EndConferenceMeeting(success);
}

bool PlixConferenceOperations::endConference() {
  return m_endConference.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::EndConference, done, m_currentInfo->meetingId, m_currentInfo->conferenceCode,
                      CallbackInfo_s());
  });
}

// The conference has ended with any answer of the server, whatever its
// status (a participant who is not the host is answered with status 2, a
// meeting already gone with 7); an answer that is none is reported. The
// controller hears of every answer, so that a leaving goes on either way.
void PlixConferenceOperations::OnComplete_EndConference(ServerResponse *result) {
  const ServerResponse response = *result;
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_EndConference HTTP_Response_Code %d %d", response.httpStatus,
            response.status);
  if (!isHttpSuccess(response.httpStatus)) checkServerResponseError(response);
  emit sig_EndConferenceComplete(response);
}
