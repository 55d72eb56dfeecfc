// Interrupt, presenter-role and key-frame channels.

#include "bus.h"
#include "engine.h"
#include "engine/quorvantis_entrypoints.h"

using namespace qv;

// When the call is admitted and no scripted answer applies, the result is whatever
// publishInterrupt() returns. Otherwise nothing is published and the status comes from
// serveStatus().
int SendCtrlIntrptMessage(int handle, const std::string &message, const std::string &kind, const std::string &target,
                          void *, void *) {
  return serveStatus("SendCtrlIntrptMessage", handle, {message, kind, target},
                     [&](Handle &h) { return publishInterrupt(h.id, message, kind, target); });
}

// startListening() gets the id and not the Handle reference, which is only lent for the length of
// the call. The three start functions differ just in the entry name, which selects the gate and
// labels the journal line.
void ListenInterruptNodeStart(int handle) {
  serveVoid("ListenInterruptNodeStart", handle, {}, [](Handle &h) { startListening(h.id); });
}

// Returns once the listener has stopped.
void ListenInterruptNodeStop(int handle, void *, void *) {
  serveVoid("ListenInterruptNodeStop", handle, {}, [](Handle &h) { stopListening(h.id, true); });
}

// The three strings are journaled in the order they are published, and a scripted answer takes the
// place of the publishing.
int SendPresenterRoleEvent(int handle, const std::string &message, const std::string &kind,
                           const std::string &recipient, void *, void *) {
  return serveStatus("SendPresenterRoleEvent", handle, {message, kind, recipient},
                     [&](Handle &h) { return publishPresenterRoleEvent(h.id, message, kind, recipient); });
}

// Nothing is sent: an admitted call reports 200, while 0, 407 or a scripted status can still come
// from serveStatus().
int SendPresenterRoleHeartbeat(int handle, void *, void *) {
  return serveStatus("SendPresenterRoleHeartbeat", handle, {}, [](Handle &) { return 200; });
}

void ListenPresenterRoleNodeStart(int handle) {
  serveVoid("ListenPresenterRoleNodeStart", handle, {}, [](Handle &h) { startListening(h.id); });
}

void ListenPresenterRoleNodeStop(int handle, void *, void *) {
  // The wait happens inside act, before finish(), so the call stays in callsInFlight until the
  // listener has stopped. mutex_ is not held meanwhile.
  serveVoid("ListenPresenterRoleNodeStop", handle, {}, [](Handle &h) { stopListening(h.id, true); });
}

void ListenKeyFrameRequestNodeStart(int handle) {
  serveVoid("ListenKeyFrameRequestNodeStart", handle, {}, [](Handle &h) { startListening(h.id); });
}

void ListenKeyFrameRequestNodeStop(int handle, void *, void *) {
  serveVoid("ListenKeyFrameRequestNodeStop", handle, {}, [](Handle &h) { stopListening(h.id, true); });
}
