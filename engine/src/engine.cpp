/*
 * Keeps the table of handles and takes each entry-point call from admission to its result.
 * serveStatus() and serveVoid() call admit(), which finds the handle, journals the call, holds it
 * in the script and picks a scripted answer. They then run the caller's function where the
 * admission allows it and end with finish(). The handle table and its counters are guarded by
 * mutex_, which is let go before the script, a listener or the service is called. Handles are
 * shared pointers, so a call in progress keeps its handle alive even after the table drops it.
 */
#include "engine.h"

#include <cstdlib>

#include "bridgeevents.h"
#include "chat.h"
#include "listener.h"
#include "service.h"
#include "simulation.h"

namespace qv {

Engine &Engine::instance() {
  // Never destroyed: engine threads may still run while the process exits.
  static Engine *engine = new Engine();
  return *engine;
}

// service_ is the last member declared, so the mutex, journal and script already exist when
// Service is built. This runs inside the initialisation of the static in instance(), so nothing
// called from here on this thread may call instance() again.
Engine::Engine() : service_(new Service()) {
  if (const char *scriptPath = std::getenv("QV_SCRIPT")) script_.loadFile(scriptPath);
  Simulation::instance().setPeriod(service_->simulationPeriodMs());
  startBridgeEvents();
}

// setUp runs before the handle enters the table, so it needs no lock and no other thread can see a
// half-filled handle. Ids count up from 1 and are not reused, so an old id cannot reach a newer
// handle.
int Engine::openHandle(HandleKind kind, const RestHandleConfig *config,
                       const std::function<void(Handle &)> &setUp) {
  auto handle = std::make_shared<Handle>();
  handle->kind = kind;
  if (config) {
    handle->config = *config;
    handle->proxy = RestProxySetting{config->proxyHostPort, config->proxyUser,
                                     config->proxyPassword, config->useProxy};
  }
  if (setUp) setUp(*handle);
  std::lock_guard<std::mutex> lock(mutex_);
  handle->id = nextHandle_++;
  handles_[handle->id] = handle;
  return handle->id;
}

// A second release of the same id returns early, so the count and the order list get one entry per
// handle. The listener is moved out under the lock but stopped after it, so stopping can take its
// time without blocking other calls.
void Engine::releaseHandle(int id) {
  std::shared_ptr<Listener> listener;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handles_.find(id);
    if (it == handles_.end() || it->second->released) return;
    it->second->released = true;
    it->second->abortDownload = true;
    listener = std::move(it->second->listener);
    ++releasedCount_;
    // Results of released handles stay until enough later handles are released,
    // so a worker still copying a record never reads freed memory.
    releasedOrder_.push_back(id);
    // With 32 released handles kept, the 33rd release erases the first one. That only drops the
    // table's reference; a call that still holds the handle in its Admission keeps the object
    // until it ends.
    while (releasedOrder_.size() > kKeptReleasedHandles) {
      handles_.erase(releasedOrder_.front());
      releasedOrder_.pop_front();
    }
  }
  script_.wakeAll();
  if (listener) listener->stop(false);
}

// The pointer keeps the object alive but not open: another thread may release the handle as soon
// as the lock is gone.
std::shared_ptr<Handle> Engine::findOpen(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = handles_.find(id);
  if (it == handles_.end() || it->second->released) return nullptr;
  return it->second;
}

std::vector<std::shared_ptr<Handle>> Engine::openHandles(HandleKind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<Handle>> result;
  for (auto &entry : handles_)
    if (!entry.second->released && entry.second->kind == kind) result.push_back(entry.second);
  return result;
}

// change runs with mutex_ held, and std::mutex is not recursive, so it must not call back into
// Engine methods that lock.
bool Engine::updateHandle(int id, const std::function<void(Handle &)> &change) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = handles_.find(id);
  if (it == handles_.end() || it->second->released) return false;
  change(*it->second);
  return true;
}

int Engine::openHandleCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  int count = 0;
  for (auto &entry : handles_)
    if (!entry.second->released) ++count;
  return count;
}

// A running total: it still counts handles already erased from the table, and reset() leaves it
// alone.
int Engine::releasedHandleCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return releasedCount_;
}

int Engine::runningListenerCount() { return Listener::runningCount(); }

// Without a requirement in the script, any proxy passes. Otherwise only user and password are
// compared; the host and the useProxy flag play no part.
bool Engine::proxyCredentialsAccepted(const RestProxySetting &proxy) {
  const std::optional<ProxyCredentials> required = script_.requiredProxy();
  return !required || (proxy.user == required->user && proxy.password == required->password);
}

bool Engine::proxyAccepted(const Handle &handle) {
  RestProxySetting proxy;
  {
    // Copied under the lock because updateHandle() may change the proxy at the same time. The
    // comparison then asks the script without holding mutex_.
    std::lock_guard<std::mutex> lock(mutex_);
    proxy = handle.proxy;
  }
  return proxyCredentialsAccepted(proxy);
}

Admission Engine::admit(const char *entry, int handleId, Args args, bool abortable) {
  Admission admission;
  std::string state = "unknown";
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handles_.find(handleId);
    if (it != handles_.end()) {
      state = it->second->released ? "released" : "open";
      if (!it->second->released) {
        admission.handle = it->second;
        // Counted before the hold, so FileDownloadAbort() sees a download that is still waiting at
        // its gate.
        ++admission.handle->callsInFlight;
        // An abort left over from an earlier download must not end this one before it starts.
        if (abortable) admission.handle->abortDownload = false;
      }
    }
  }
  journal_.add(entry, handleId, state, std::move(args));
  Handle *handle = admission.handle.get();
  // Called without mutex_. That works because abortDownload is atomic and admission.handle keeps
  // the raw pointer valid.
  auto shouldAbort = [handle, abortable] { return abortable && handle && handle->abortDownload; };
  admission.aborted = !script_.hold(entry, shouldAbort);
  // The hold can last long, so the released flag is read again; the state found at the start may
  // be out of date.
  if (admission.handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    admission.releasedMeanwhile = admission.handle->released;
  }
  if (admission.handle && !admission.aborted && !admission.releasedMeanwhile) {
    if (!proxyAccepted(*admission.handle))
      admission.proxyRefused = true;
    else
      admission.scripted = script_.take(entry);
  }
  return admission;
}

// Accepts an admission without a handle, so the serving functions can call it on every path.
void Engine::finish(const Admission &admission) {
  if (!admission.handle) return;
  std::lock_guard<std::mutex> lock(mutex_);
  --admission.handle->callsInFlight;
}

// Keeps the returned raw pointer valid after the call. Each handle has one queue per entry point,
// and the ninth result pushes out the first. Ids not in the table share one queue across all entry
// points, so their results can be pushed out by other calls.
void Engine::keepResult(int handleId, const char *entry, std::shared_ptr<void> result) {
  static std::deque<std::shared_ptr<void>> unknownHandleResults;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = handles_.find(handleId);
  std::deque<std::shared_ptr<void>> &kept =
      it == handles_.end() ? unknownHandleResults : it->second->results[entry];
  kept.push_back(std::move(result));
  while (kept.size() > kKeptResults) kept.pop_front();
}

// Open handles, their listeners and the id counter are left as they are, so ids handed out earlier
// still work.
void Engine::reset() {
  script_.clear();
  journal_.clear();
  service_->reload();
  Chat::instance().reset();
  Simulation::instance().setPeriod(0);
}

void applyScripted(const ScriptedAnswer &answer, ServerResponse &result) {
  setResponse(result, answer.httpStatus, answer.status, answer.message);
}

namespace {

template <class Record>
void applyScriptedRecord(const ScriptedAnswer &answer, Record &result,
                         const std::shared_ptr<Record> ScriptedAnswer::*record) {
  // The record is copied first because it brings its own response along; the other way round it
  // would overwrite the answer's statuses. With no record in the answer, only the response is set.
  if (answer.*record) result = *(answer.*record);
  applyScripted(answer, result.response);
}

}  // namespace

void applyScripted(const ScriptedAnswer &answer, ConferenceInfo &result) {
  applyScriptedRecord(answer, result, &ScriptedAnswer::conferenceInfo);
}

void applyScripted(const ScriptedAnswer &answer, VOIPConfig &result) {
  applyScriptedRecord(answer, result, &ScriptedAnswer::voipConfig);
}

void applyScripted(const ScriptedAnswer &answer, SSOUser &result) {
  applyScriptedRecord(answer, result, &ScriptedAnswer::ssoUser);
}

void applyScripted(const ScriptedAnswer &answer, IDPResponse &result) {
  applyScriptedRecord(answer, result, &ScriptedAnswer::idpResponse);
}

// Returns 0 for an unknown or released handle, an abort or an exception, and 407 for a proxy
// refusal. A scripted answer replaces fill, so a scripted 404 is returned without fill running.
int serveStatus(const char *entry, int handleId, Args args, const std::function<int(Handle &)> &fill,
                bool abortable, const std::function<void(const ScriptedAnswer &)> &onScripted) {
  Admission admission;
  int status = 0;
  try {
    admission = engine().admit(entry, handleId, std::move(args), abortable);
    if (!admission.handle || admission.releasedMeanwhile || admission.aborted) {
      status = 0;
    } else if (admission.proxyRefused) {
      status = 407;
    } else if (admission.scripted) {
      status = admission.scripted->httpStatus;
      if (onScripted) onScripted(*admission.scripted);
    } else {
      status = fill(*admission.handle);
    }
  } catch (...) {
    status = 0;
  }
  engine().finish(admission);
  return status;
}

// Only the state of the handle decides whether act runs; a proxy refusal or a scripted answer is
// not looked at. An exception from act ends here.
void serveVoid(const char *entry, int handleId, Args args, const std::function<void(Handle &)> &act) {
  Admission admission;
  try {
    admission = engine().admit(entry, handleId, std::move(args));
    if (admission.handle && !admission.releasedMeanwhile) act(*admission.handle);
  } catch (...) {
  }
  engine().finish(admission);
}

}  // namespace qv
