#pragma once

// What tests (and a script file named by QV_SCRIPT) tell the engine to do in
// place of the simulated service: answers queued per entry point, delays,
// gates that hold calls until they are opened, and a proxy that refuses
// every call with 407 until the handle brings the required credentials.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "engine/quorvantis_abi.h"

namespace qv {

struct ScriptedAnswer {
  int httpStatus = 200;
  int status = 1;
  std::string message;
  int repeat = 1;  // times this answer is given; -1: for ever
  std::shared_ptr<ConferenceInfo> conferenceInfo;
  std::shared_ptr<VOIPConfig> voipConfig;
  std::shared_ptr<SSOUser> ssoUser;
  std::shared_ptr<IDPResponse> idpResponse;
  std::optional<int> participantId;   // AddUserToConference(Viewer) out-parameter
  std::optional<std::string> token;   // StartSession / StartVideo out-parameter
  std::optional<std::string> fileBytes;  // FileDownload content
};

struct ProxyCredentials {
  std::string user;
  std::string password;
};

class DataFile;

// Whether the parsed script gives every field a script may have with the
// right type; when not, the file's fault names the first one.
bool scriptFits(DataFile &data);

class Script {
 public:
  void push(const std::string &entry, ScriptedAnswer answer);
  std::optional<ScriptedAnswer> take(const std::string &entry);

  void setDelay(const std::string &entry, int milliseconds);
  void setGate(const std::string &entry, bool closed);
  // Waits while the entry's gate is closed, then for its delay. Returns false
  // when shouldAbort() turned true meanwhile.
  bool hold(const std::string &entry, const std::function<bool()> &shouldAbort);
  // Wakes held calls so that they test shouldAbort again.
  void wakeAll();
  bool waitBlocked(const std::string &entry, int count, int timeoutMs);

  void requireProxy(std::optional<ProxyCredentials> credentials);
  std::optional<ProxyCredentials> requiredProxy();

  // Reads a JSON script: {"answers": [...], "delays": {...}, "gates": [...],
  // "proxy": {"user": .., "password": ..}} or a bare array of answers. Each
  // answer: {"entry", "http", "status", "message", "repeat", "conferenceInfo",
  // "voipConfig", "ssoUser", "idpResponse", "participantId", "token",
  // "fileBytes" (Base64)}. A text that does not parse, or a field of the
  // wrong type, is refused as a whole (reported on stderr and in the trace
  // log, naming the place and the field): false, and nothing changes.
  bool load(const std::string &json);
  // The same for the script file at path (QV_SCRIPT); a missing or empty file
  // is refused too.
  bool loadFile(const std::string &path);
  void clear();

 private:
  bool apply(DataFile &data);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::deque<ScriptedAnswer>> answers_;
  std::map<std::string, int> delays_;
  std::set<std::string> closedGates_;
  std::map<std::string, int> waiting_;
  std::optional<ProxyCredentials> proxy_;
};

}  // namespace qv
