#pragma once

// The in-process channel bus: interrupt messages go to the other listening
// interrupt handles of the same meeting, presenter-role messages to the other
// listening presenter-role handles of the same application id. Deliveries run
// on the receiving handle's listener thread.

#include <functional>
#include <string>

#include "engine/quorvantis_abi.h"

namespace qv {

// Starts the handle's listener. When the required proxy credentials (test
// script) are not the handle's, the listener first asks the program for them
// through the handle's HTTP-error callback with status 407.
void startListening(int handleId);
// join: wait until the listener thread has ended (never from the GUI thread).
void stopListening(int handleId, bool join);

int publishInterrupt(int senderHandle, const std::string &message, const std::string &kind,
                     const std::string &target);
int publishPresenterRoleEvent(int senderHandle, const std::string &message, const std::string &kind,
                              const std::string &recipient);

// Deliveries to one handle (tests); false when it does not listen.
bool deliverInterrupt(int handleId, const CtrlIntrptMessage &message);
bool deliverPresenterRoleEvent(int handleId, const PresenterRoleEvent &event);
bool deliverKeyFrameRequest(int handleId);

// Calls the handle's HTTP-error callback on a new engine thread; returns a
// ticket for httpErrorResult (0 when the handle has no callback).
int fireHttpError(int handleId, int httpStatus, const std::string &user, const std::string &password);
// Runs call on a new engine thread with a 1024-byte credential buffer
// holding user and password; returns the ticket for httpErrorResult.
int fireWithCredentials(const std::string &user, const std::string &password, std::function<void(char *)> call);
// True once the callback has returned; copies the credential buffer.
bool httpErrorResult(int ticket, char *buffer);

}  // namespace qv
