// The presenter-role and remote-control signalling: six requests each, on the
// main binding, every one with its own running request. Only a confirmed
// answer is reported; the windows' dialogues time out on anything else.

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"

// The three texts of every request: meeting id, meeting number, viewer id.
void PlixConferenceOperations::roleRequest(const char *requester, ServerCall<ServerResponse *> &call,
                                           RoleWorker worker, QString viewerId) {
  // Converted up front because the lambda captures it by reference: the text lives only until this
  // method returns, so the lambda has to run within call.start.
  const std::string viewer = viewerId.toStdString();
  call.start(requester, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    // The member pointer picks the interface method, so requests with the same argument list need
    // no lambda of their own.
    return api->start(worker, done, m_currentInfo->meetingId,
                      std::to_string(m_currentInfo->properties.meetingNumericId), viewer, CallbackInfo_s());
  });
}

// Reports a confirmed answer as a number cast to one of two enums, chosen by remoteControl. Both
// enums are given the numbers 0 to 5 in the same order: reset, request, accept, reject, start,
// stop. OnComplete_RemoteCtrlReject, for example, passes 3 and true, and the listeners get
// RemoteControlState(3). A change to the values of either enum has to be matched in the
// completions below.
void PlixConferenceOperations::completeRole(ServerResponse *result, const char *completion, int state,
                                            bool remoteControl) {
  // The null test must come first, as the second operand dereferences the result.
  if (!result || !acceptServerResponse(*result, completion, false)) return;
  if (remoteControl)
    emit sig_returnRemoteControl(RemoteControlState(state));
  else
    emit sig_returnPresenterRole(PresenterRoleState(state));
}

// The macro is expanded here and not in roleRequest, where it would give roleRequest's own name
// for every request.
void PlixConferenceOperations::presenterRoleReset(QString viewerId) {
  roleRequest(__PRETTY_FUNCTION__, m_presenterRoleReset, &MeetingInterface::PresenterRoleReset, viewerId);
}

void PlixConferenceOperations::OnComplete_PresenterRoleReset(ServerResponse *result) {
  completeRole(result, __PRETTY_FUNCTION__, 0, false);
}

void PlixConferenceOperations::presenterRoleRequest(QString viewerId) {
  roleRequest(__PRETTY_FUNCTION__, m_presenterRoleRequest, &MeetingInterface::PresenterRoleRequest, viewerId);
}

void PlixConferenceOperations::OnComplete_PresenterRoleRequest(ServerResponse *result) {
  completeRole(result, __PRETTY_FUNCTION__, 1, false);
}

void PlixConferenceOperations::presenterRoleAccept(QString viewerId) {
  roleRequest(__PRETTY_FUNCTION__, m_presenterRoleAccept, &MeetingInterface::PresenterRoleAccept, viewerId);
}

// The signal carries the state alone, here 2. The viewer id given with the request is not
// repeated, so a listener that needs it must have kept it.
void PlixConferenceOperations::OnComplete_PresenterRoleAccept(ServerResponse *result) {
  completeRole(result, __PRETTY_FUNCTION__, 2, false);
}

void PlixConferenceOperations::presenterRoleReject(QString viewerId) {
  roleRequest(__PRETTY_FUNCTION__, m_presenterRoleReject, &MeetingInterface::PresenterRoleReject, viewerId);
}

// State 3 means that the server confirmed the reject request. A server that refuses the request
// itself causes no signal here, so the two cases must not be confused.
void PlixConferenceOperations::OnComplete_PresenterRoleReject(ServerResponse *result) {
  completeRole(result, __PRETTY_FUNCTION__, 3, false);
}

void PlixConferenceOperations::presenterRoleStart(QString viewerId) {
  roleRequest(__PRETTY_FUNCTION__, m_presenterRoleStart, &MeetingInterface::PresenterRoleStart, viewerId);
}

void PlixConferenceOperations::OnComplete_PresenterRoleStart(ServerResponse *result) {
  completeRole(result, __PRETTY_FUNCTION__, 4, false);
}

void PlixConferenceOperations::presenterRoleStop(QString viewerId) {
  roleRequest(__PRETTY_FUNCTION__, m_presenterRoleStop, &MeetingInterface::PresenterRoleStop, viewerId);
}

// The state numbers are plain literals, tied to the enum only by their value; a further step would
// need a completion with a number of its own.
void PlixConferenceOperations::OnComplete_PresenterRoleStop(ServerResponse *result) {
  completeRole(result, __PRETTY_FUNCTION__, 5, false);
}

// The request object and the interface method are passed separately and have the same types in all
// twelve requests, so the compiler would accept a mismatched pair. Keep the two in step when
// copying a request.
void PlixConferenceOperations::remoteControlReset(QString viewerId) {
  roleRequest(__PRETTY_FUNCTION__, m_remoteCtrlReset, &MeetingInterface::RemoteCtrlReset, viewerId);
}

// The same 0 as for the presenter role, but true sends it out through sig_returnRemoteControl;
// with false it would be announced as a presenter-role reset.
void PlixConferenceOperations::OnComplete_RemoteCtrlReset(ServerResponse *result) {
  completeRole(result, __PRETTY_FUNCTION__, 0, true);
}

void PlixConferenceOperations::remoteControlRequest(QString viewerId) {
  roleRequest(__PRETTY_FUNCTION__, m_remoteCtrlRequest, &MeetingInterface::RemoteCtrlRequest, viewerId);
}

void PlixConferenceOperations::OnComplete_RemoteCtrlRequest(ServerResponse *result) {
  completeRole(result, __PRETTY_FUNCTION__, 1, true);
}

void PlixConferenceOperations::remoteControlAccept(QString viewerId) {
  roleRequest(__PRETTY_FUNCTION__, m_remoteCtrlAccept, &MeetingInterface::RemoteCtrlAccept, viewerId);
}

void PlixConferenceOperations::OnComplete_RemoteCtrlAccept(ServerResponse *result) {
  completeRole(result, __PRETTY_FUNCTION__, 2, true);
}

void PlixConferenceOperations::remoteControlReject(QString viewerId) {
  roleRequest(__PRETTY_FUNCTION__, m_remoteCtrlReject, &MeetingInterface::RemoteCtrlReject, viewerId);
}

void PlixConferenceOperations::OnComplete_RemoteCtrlReject(ServerResponse *result) {
  completeRole(result, __PRETTY_FUNCTION__, 3, true);
}

void PlixConferenceOperations::remoteControlStart(QString viewerId) {
  roleRequest(__PRETTY_FUNCTION__, m_remoteCtrlStart, &MeetingInterface::RemoteCtrlStart, viewerId);
}

void PlixConferenceOperations::OnComplete_RemoteCtrlStart(ServerResponse *result) {
  completeRole(result, __PRETTY_FUNCTION__, 4, true);
}

void PlixConferenceOperations::remoteControlStop(QString viewerId) {
  roleRequest(__PRETTY_FUNCTION__, m_remoteCtrlStop, &MeetingInterface::RemoteCtrlStop, viewerId);
}

void PlixConferenceOperations::OnComplete_RemoteCtrlStop(ServerResponse *result) {
  completeRole(result, __PRETTY_FUNCTION__, 5, true);
}
