#pragma once

// The engine's shared state: open handles with their results and listeners,
// the call journal, the test script and the simulated meeting service.
// Entry points (entries_*.cpp) go through serve...() below, which journals
// the call, applies gates, delays and scripted answers, and keeps the result
// record alive for the caller.
//
// Locking: each part has its own mutex, held only for short bookkeeping. No
// lock is held while a program callback runs or while a call waits at a gate.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/quorvantis_abi.h"
#include "journal.h"
#include "script.h"

namespace qv {

class Listener;
class Service;

enum class HandleKind { Rest, Interrupt, PresenterRole, KeyFrame };

struct Handle {
  int id = 0;
  HandleKind kind = HandleKind::Rest;
  RestHandleConfig config;
  RestProxySetting proxy;  // the proxy the handle uses now (engine lock)
  InterruptChannelConfig interrupt;
  PresenterRoleChannelConfig presenterRole;
  ChannelHandleConfig keyFrame;
  AuthTokenInfo authToken;  // engine lock
  std::string accountUserName;  // signed in through this handle (service lock)
  bool released = false;
  int callsInFlight = 0;
  std::shared_ptr<Listener> listener;
  std::atomic<bool> abortDownload{false};
  // Recent results per entry point; a record stays valid for kKeptResults
  // further calls of the same entry point on the handle.
  std::map<std::string, std::deque<std::shared_ptr<void>>> results;
};

constexpr size_t kKeptResults = 8;
constexpr size_t kKeptReleasedHandles = 32;

// What admit() decided for one call.
struct Admission {
  std::shared_ptr<Handle> handle;  // null when the handle is unknown or released
  bool releasedMeanwhile = false;   // released while the call was held
  std::optional<ScriptedAnswer> scripted;
  bool proxyRefused = false;
  bool aborted = false;
};

class Engine {
 public:
  static Engine &instance();

  Journal &journal() { return journal_; }
  Script &script() { return script_; }
  Service &service() { return *service_; }

  int openHandle(HandleKind kind, const RestHandleConfig *config,
                 const std::function<void(Handle &)> &setUp);
  // Marks the handle released and stops its listener without waiting.
  void releaseHandle(int id);
  std::shared_ptr<Handle> findOpen(int id);
  // Changes an open handle's settings under the engine lock; false when the
  // handle is not open.
  bool updateHandle(int id, const std::function<void(Handle &)> &change);
  std::vector<std::shared_ptr<Handle>> openHandles(HandleKind kind);
  int openHandleCount();
  int releasedHandleCount();
  int runningListenerCount();

  // Journals the call and holds it at its gate and delay; abortable calls
  // (downloads) return early when the handle is told to abort.
  Admission admit(const char *entry, int handleId, Args args, bool abortable = false);
  void finish(const Admission &admission);
  void keepResult(int handleId, const char *entry, std::shared_ptr<void> result);

  // False while the script requires other proxy credentials than these.
  bool proxyCredentialsAccepted(const RestProxySetting &proxy);

  // Forgets scripts, journal and service state (tests).
  void reset();

 private:
  Engine();
  bool proxyAccepted(const Handle &handle);

  std::mutex mutex_;
  std::map<int, std::shared_ptr<Handle>> handles_;
  std::deque<int> releasedOrder_;
  int nextHandle_ = 1;
  int releasedCount_ = 0;
  Journal journal_;
  Script script_;
  std::unique_ptr<Service> service_;
};

inline Engine &engine() { return Engine::instance(); }

inline ServerResponse &responseOf(ServerResponse &r) { return r; }
inline ServerResponse &responseOf(ConferenceInfo &r) { return r.response; }
inline ServerResponse &responseOf(VOIPConfig &r) { return r.response; }
inline ServerResponse &responseOf(SSOUser &r) { return r.response; }
inline ServerResponse &responseOf(IDPResponse &r) { return r.response; }

inline void setResponse(ServerResponse &r, int httpStatus, int status, std::string message) {
  r.httpStatus = httpStatus;
  r.status = status;
  r.message = std::move(message);
}

// Copies a scripted record into the result, keeping the answer's statuses.
void applyScripted(const ScriptedAnswer &answer, ServerResponse &result);
void applyScripted(const ScriptedAnswer &answer, ConferenceInfo &result);
void applyScripted(const ScriptedAnswer &answer, VOIPConfig &result);
void applyScripted(const ScriptedAnswer &answer, SSOUser &result);
void applyScripted(const ScriptedAnswer &answer, IDPResponse &result);

// Runs a REST entry point that returns a record: unknown handle -> HTTP 0,
// proxy credentials missing -> 407, scripted answer, else fill(result,
// handle) asks the simulated service. onScripted sees a scripted answer (for
// out-parameters). Never throws; the returned record stays the engine's.
template <class Result, class Fill>
Result *serve(const char *entry, int handleId, Args args, Fill fill,
              const std::function<void(const ScriptedAnswer &)> &onScripted = {}) {
  auto result = std::make_shared<Result>();
  Admission admission;
  try {
    admission = engine().admit(entry, handleId, std::move(args));
    ServerResponse &response = responseOf(*result);
    if (!admission.handle || admission.releasedMeanwhile) {
      setResponse(response, 0, 0, "Unknown or released handle");
    } else if (admission.proxyRefused) {
      setResponse(response, 407, 0, "Proxy Authentication Required");
    } else if (admission.scripted) {
      applyScripted(*admission.scripted, *result);
      if (onScripted) onScripted(*admission.scripted);
    } else {
      setResponse(response, 200, 1, std::string());
      fill(*result, *admission.handle);
    }
  } catch (...) {
    setResponse(responseOf(*result), 0, 0, "Internal engine error");
  }
  engine().finish(admission);
  Result *raw = result.get();
  engine().keepResult(handleId, entry, std::move(result));
  return raw;
}

// Runs an entry point whose result is an HTTP status.
int serveStatus(const char *entry, int handleId, Args args,
                const std::function<int(Handle &)> &fill, bool abortable = false,
                const std::function<void(const ScriptedAnswer &)> &onScripted = {});

// Runs an entry point without result (listeners, statistics query).
void serveVoid(const char *entry, int handleId, Args args, const std::function<void(Handle &)> &act);

}  // namespace qv
