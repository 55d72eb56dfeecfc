// The presenter-role and remote-control signalling: six requests each, on the
// main binding, every one with its own running request. Only a confirmed
// answer is reported; the windows' dialogues time out on anything else.

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"

// The three texts of every request: meeting id, meeting number, viewer id.
void PlixConferenceOperations::roleRequest(const char *requester, ServerCall<ServerResponse *> &call,
                                           RoleWorker worker, QString viewerId) {
  const std::string viewer = viewerId.toStdString();
  call.start(requester, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(worker, done, m_currentInfo->meetingId,
                      std::to_string(m_currentInfo->properties.meetingNumericId), viewer, CallbackInfo_s());
  });
}

void PlixConferenceOperations::completeRole(ServerResponse *result, const char *completion, int state,
                                            bool remoteControl) {
  if (!result || !acceptServerResponse(*result, completion, false)) return;
  if (remoteControl)
    emit sig_returnRemoteControl(RemoteControlState(state));
  else
    emit sig_returnPresenterRole(PresenterRoleState(state));
}

#define PLIX_ROLE_OPERATION(request, call, worker, completion, state, remoteControl) \
  void PlixConferenceOperations::request(QString viewerId) {                       \
    roleRequest(__PRETTY_FUNCTION__, call, &MeetingInterface::worker, viewerId);   \
  }                                                                                \
  void PlixConferenceOperations::completion(ServerResponse *result) {              \
    completeRole(result, __PRETTY_FUNCTION__, state, remoteControl);               \
  }
PLIX_ROLE_OPERATION(presenterRoleReset, m_presenterRoleReset, PresenterRoleReset, OnComplete_PresenterRoleReset, 0,
                    false)
PLIX_ROLE_OPERATION(presenterRoleRequest, m_presenterRoleRequest, PresenterRoleRequest,
                    OnComplete_PresenterRoleRequest, 1, false)
PLIX_ROLE_OPERATION(presenterRoleAccept, m_presenterRoleAccept, PresenterRoleAccept, OnComplete_PresenterRoleAccept,
                    2, false)
PLIX_ROLE_OPERATION(presenterRoleReject, m_presenterRoleReject, PresenterRoleReject, OnComplete_PresenterRoleReject,
                    3, false)
PLIX_ROLE_OPERATION(presenterRoleStart, m_presenterRoleStart, PresenterRoleStart, OnComplete_PresenterRoleStart, 4,
                    false)
PLIX_ROLE_OPERATION(presenterRoleStop, m_presenterRoleStop, PresenterRoleStop, OnComplete_PresenterRoleStop, 5,
                    false)
PLIX_ROLE_OPERATION(remoteControlReset, m_remoteCtrlReset, RemoteCtrlReset, OnComplete_RemoteCtrlReset, 0, true)
PLIX_ROLE_OPERATION(remoteControlRequest, m_remoteCtrlRequest, RemoteCtrlRequest, OnComplete_RemoteCtrlRequest, 1,
                    true)
PLIX_ROLE_OPERATION(remoteControlAccept, m_remoteCtrlAccept, RemoteCtrlAccept, OnComplete_RemoteCtrlAccept, 2, true)
PLIX_ROLE_OPERATION(remoteControlReject, m_remoteCtrlReject, RemoteCtrlReject, OnComplete_RemoteCtrlReject, 3, true)
PLIX_ROLE_OPERATION(remoteControlStart, m_remoteCtrlStart, RemoteCtrlStart, OnComplete_RemoteCtrlStart, 4, true)
PLIX_ROLE_OPERATION(remoteControlStop, m_remoteCtrlStop, RemoteCtrlStop, OnComplete_RemoteCtrlStop, 5, true)
#undef PLIX_ROLE_OPERATION
