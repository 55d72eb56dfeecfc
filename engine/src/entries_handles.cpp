// Handles and settings: synchronous entry points called on the program's GUI
// thread. They never wait for a worker or a callback.

#include "engine.h"
#include "engine/quorvantis_entrypoints.h"
#include "listener.h"
#include "recordtext.h"

using namespace qv;

namespace {

// Turns each handle entry point into one operation on the engine's handle table plus one journal
// line. Opening yields an int id that the caller hands back to later calls, while release and
// setting changes look the handle up through updateHandle, whose result tells the journal whether
// it was open. Exceptions stop at every entry, so a failed open returns 0 and the void calls
// simply return. The template covers the opens that also carry a channel record, with slot
// choosing the Handle member that receives the copy.
template <class Channel>
int openChannelHandle(const char *entry, HandleKind kind, RestHandleConfig *config, Channel *channel,
                      Channel Handle::*slot) {
  try {
    const int id = engine().openHandle(kind, config, [&](Handle &handle) {
      if (channel) handle.*slot = *channel;
    });
    engine().journal().add(entry, id, "open", {recordText(config), recordText(channel)});
    return id;
  } catch (...) {
    return 0;
  }
}

}  // namespace

int GetRestHandle(RestHandleConfig *config) {
  try {
    const int id = engine().openHandle(HandleKind::Rest, config, {});
    engine().journal().add("GetRestHandle", id, "open", {recordText(config)});
    return id;
  } catch (...) {
    return 0;
  }
}

int GetCtrlIntrpRestHandle(RestHandleConfig *config, InterruptChannelConfig *channel) {
  return openChannelHandle("GetCtrlIntrpRestHandle", HandleKind::Interrupt, config, channel,
                           &Handle::interrupt);
}

int GetPresenterRoleRestHandle(RestHandleConfig *config, PresenterRoleChannelConfig *channel) {
  return openChannelHandle("GetPresenterRoleRestHandle", HandleKind::PresenterRole, config, channel,
                           &Handle::presenterRole);
}

int GetKeyFrameRequestRestHandle(RestHandleConfig *config, ChannelHandleConfig *channel) {
  return openChannelHandle("GetKeyFrameRequestRestHandle", HandleKind::KeyFrame, config, channel,
                           &Handle::keyFrame);
}

void ReleaseRestHandle(int handle) {
  try {
    int inFlight = 0;
    // Reads the call count before the release below. If the id is not open the count stays at its
    // initial 0, and the journal line says "released or unknown".
    const bool open = engine().updateHandle(handle, [&](Handle &h) { inFlight = h.callsInFlight; });
    engine().journal().add("ReleaseRestHandle", handle, open ? "open" : "released or unknown",
                           {argText(inFlight)});
    engine().releaseHandle(handle);
  } catch (...) {
  }
}

namespace {

// Stores a setting record on an open handle and journals it.
template <class Setting>
void changeSetting(const char *entry, int handle, const Setting *setting, Setting Handle::*slot) {
  try {
    // A null setting becomes a default-constructed record, so passing null overwrites the old
    // setting instead of keeping it.
    const Setting value = setting ? *setting : Setting();
    const bool open = engine().updateHandle(handle, [&](Handle &h) { h.*slot = value; });
    engine().journal().add(entry, handle, open ? "open" : "released or unknown", {recordText(setting)});
  } catch (...) {
  }
}

}  // namespace

void ChangeProxySettings(int handle, RestProxySetting *proxy) {
  changeSetting("ChangeProxySettings", handle, proxy, &Handle::proxy);
}

void ChangeAuthToken(int handle, AuthTokenInfo *token) {
  changeSetting("ChangeAuthToken", handle, token, &Handle::authToken);
}
