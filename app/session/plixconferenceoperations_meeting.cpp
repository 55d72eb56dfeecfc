// The road into a meeting: start, details, VOIP configuration, join, the two
// notifications; and the ways out used by a sign-out: leaving and ending.

#include <QTimer>

#include <memory>

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"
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
  startOperation("PlixConferenceOperations::startConferenceMeeting", meetingBinding(), m_watcherStartConferenceMeeting,
                 [&](MeetingInterface *api) {
                   return api->startStartConferenceMeeting(
                       m_currentInfo->meetingId, systemInfo, CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_StartConferenceMeeting));
                 });
}

void PlixConferenceOperations::OnComplete_StartConferenceMeeting() {
  const ServerResponse response = *takeResult(m_watcherStartConferenceMeeting);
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

void PlixConferenceOperations::getConferenceMeetingDetails(bool started) {
  startOperation("PlixConferenceOperations::getConferenceMeetingDetails", meetingBinding(),
                 m_watcherGetConferenceMeetingDetails, [&](MeetingInterface *api) {
                   return api->startGetConferenceMeetingDetails(
                       meetingInfo(), m_currentInfo->conferenceCode, m_currentInfo->detailsToken, started,
                       CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_GetConferenceMeetingDetails));
                 });
}

void PlixConferenceOperations::OnComplete_GetConferenceMeetingDetails() {
  // The worker's copy is the program's to delete, also when it is ignored.
  std::unique_ptr<ConferenceInfo> record(takeResult(m_watcherGetConferenceMeetingDetails));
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
  TRACE_LOG(LOG_SEVERITY_INFO, "getVOIPConfiguration");
  const System_Info systemInfo = getSystemInfo();
  startOperation("PlixConferenceOperations::getVOIPConfiguration", meetingBinding(), m_watcherGetVOIPConfiguration,
                 [&](MeetingInterface *api) {
                   return api->startGetVOIPConfiguration(
                       m_currentInfo->meetingId, systemInfo.osName, "PJSIP", CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_GetVOIPConfiguration));
                 });
}

void PlixConferenceOperations::OnComplete_GetVOIPConfiguration() {
  const VOIPConfig config = *takeResult(m_watcherGetVOIPConfiguration);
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
  TRACE_LOG(LOG_SEVERITY_INFO, "addUserToConference");
  m_joined = false;
  m_selfParticipantId = 0;
  const System_Info systemInfo = getSystemInfo();
  startOperation("PlixConferenceOperations::addUserToConference", meetingBinding(), m_watcherAddUserToConference,
                 [&](MeetingInterface *api) {
                   return api->startAddUserToConference(
                       m_currentInfo->meetingId, m_currentInfo->user, ClientType_Desktop, systemInfo,
                       AddUserInfo{m_audioId, 1, QStringLiteral("30")}, CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_AddUserToConference));
                 });
}

void PlixConferenceOperations::OnComplete_AddUserToConference() {
  const JoinResult result = takeResult(m_watcherAddUserToConference);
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
  startOperation("PlixConferenceOperations::notifyMeetingStart", meetingBinding(), m_watcherNotifyMeetingStart,
                 [&](MeetingInterface *api) {
                   return api->startNotifyMeetingStart(
                       m_currentInfo->meetingId, 1, CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_NotifyMeetingStart));
                 });
}

// A notification the server did not answer properly is reported; one it
// refused is not.
bool PlixConferenceOperations::isNotificationAccepted(const ServerResponse &response) {
  if (!isHttpSuccess(response.httpStatus)) checkServerResponseError(response);
  return isSuccess(response);
}

void PlixConferenceOperations::OnComplete_NotifyMeetingStart() {
  if (isNotificationAccepted(*takeResult(m_watcherNotifyMeetingStart))) emit sig_NotifyMeetingStart();
}

void PlixConferenceOperations::notifyParticipantJoin() {
  startOperation("PlixConferenceOperations::notifyParticipantJoin", meetingBinding(), m_watcherNotifyParticipantJoin,
                 [&](MeetingInterface *api) {
                   return api->startNotifyParticipantJoin(
                       m_currentInfo->meetingId, std::to_string(m_selfParticipantId), 1, CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_NotifyParticipantJoin));
                 });
}

void PlixConferenceOperations::OnComplete_NotifyParticipantJoin() {
  if (isNotificationAccepted(*takeResult(m_watcherNotifyParticipantJoin))) emit sig_NotifyParticipantJoin();
}

// The removal target is noted only once the request runs: a request refused
// because another removal runs must not change what that one reports.
bool PlixConferenceOperations::removeUserFromConference() {
  const bool started =
      startOperation("PlixConferenceOperations::removeUserFromConference", meetingBinding(),
                     m_watcherRemoveUserFromConference, [&](MeetingInterface *api) {
                       return api->startRemoveUserFromConference(
                           m_currentInfo->meetingId, std::to_string(m_selfParticipantId), CallbackInfo_s(),
                           Completion(this, &PlixConferenceOperations::OnComplete_RemoveUserFromConference));
                     });
  if (started) m_removalTarget = false;
  return started;
}

// Completes the user's own leaving and the removal of another participant.
// The server's refusal of a removal is a failure, whatever its HTTP status.
void PlixConferenceOperations::OnComplete_RemoveUserFromConference() {
  // An answer after the bindings were released belongs to no meeting; a
  // sign-out still goes on to its end.
  if (!m_restApi) {
    if (m_signingOut && !m_removalTarget) endConferenceMeeting();
    return;
  }
  const ServerResponse response = *takeResult(m_watcherRemoveUserFromConference);
  if (!isSuccess(response)) {
    checkServerResponseError(response);
    if (m_signingOut && !m_removalTarget) endConferenceMeeting();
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
  TRACE_LOG(LOG_SEVERITY_INFO, "endConferenceMeeting");
  const bool started =
      startOperation("PlixConferenceOperations::endConferenceMeeting", meetingBinding(), m_watcherEndConferenceMeeting,
                     [&](MeetingInterface *api) {
                       return api->startEndConferenceMeeting(
                           m_currentInfo->meetingId, CallbackInfo_s(),
                           Completion(this, &PlixConferenceOperations::OnComplete_EndConferenceMeeting));
                     });
  if (!started && m_signingOut && OperationRequest::isIdle(m_watcherEndConferenceMeeting)) {
    m_signingOut = false;
    QMetaObject::invokeMethod(this, [this] { emit sig_EndConferenceMeeting(false); }, Qt::QueuedConnection);
  }
  return started;
}

void PlixConferenceOperations::OnComplete_EndConferenceMeeting() {
  const ServerResponse response = *takeResult(m_watcherEndConferenceMeeting);
  const bool success = isSuccess(response);
  if (!success) checkServerResponseError(response);
  m_signingOut = false;
  emit sig_EndConferenceMeeting(success);
}

void PlixConferenceOperations::endConference() {
  TRACE_LOG(LOG_SEVERITY_INFO, "endConference");
  startOperation(
      "PlixConferenceOperations::endConference", meetingBinding(), m_watcherEndConference, [&](MeetingInterface *api) {
        return api->startEndConference(m_currentInfo->meetingId, m_currentInfo->conferenceCode, CallbackInfo_s(),
                                       Completion(this, &PlixConferenceOperations::OnComplete_EndConference));
      });
}

// Any answer the server gave counts, whatever its status.
void PlixConferenceOperations::OnComplete_EndConference() {
  const ServerResponse response = *takeResult(m_watcherEndConference);
  if (acceptServerResponse(response, "OnComplete_EndConference", "OnComplete_EndConference"))
    emit sig_EndConferenceComplete(response);
}
