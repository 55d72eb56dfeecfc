/*
 * Installs the engine library for a test, resolves its controls, reads its call journal and holds
 * entry points closed. load() must succeed before the journal or a GateOpener is used, as both
 * call through the resolved pointers.
 */
#include "enginecontrol.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/apppaths.h"
#include "testsupport.h"

bool EngineControl::load() {
  // No "lib" or ".so" is needed: QLibrary tries the platform's prefix and suffix itself.
  m_library.setFileName(AppPaths::programFolder() + "/quorvantis");
  if (!m_library.load()) return false;
  bool complete = true;
#define QV_RESOLVE_CONTROL(name)                                                 \
  name = reinterpret_cast<decltype(name)>(m_library.resolve(#name));            \
  complete = complete && name;
  QV_TEST_CONTROL_EXPORTS(QV_RESOLVE_CONTROL)
#undef QV_RESOLVE_CONTROL
  return complete;
}

QJsonArray EngineControl::journal() const {
  // The journal may grow between two reads while engine calls go on: read
  // again until the whole text fitted.
  std::vector<char> buffer(size_t(qvstub_journal(nullptr, 0)));
  for (;;) {
    const int needed = qvstub_journal(buffer.data(), int(buffer.size()));
    if (size_t(needed) <= buffer.size()) return QJsonDocument::fromJson(QByteArray(buffer.data())).array();
    // Twice the need leaves room for growth: 100 bytes needed makes a buffer of 200.
    buffer.resize(size_t(needed) * 2);
  }
}

QJsonArray EngineControl::calls(const QString &entry) const {
  QJsonArray result;
  for (const QJsonValue &call : journal())
    if (call.toObject().value("entry").toString() == entry) result.append(call);
  return result;
}

namespace TestSupport {

bool installEngine(const QString &programFolder, const QString &variant) {
  QDir().mkpath(programFolder + "/resource");
  const QString library = programFolder + "/libquorvantis.so";
  const QString data = programFolder + "/resource/quorvantis_service.json";
  // QFile::copy does not overwrite, so files of an earlier install must go first.
  QFile::remove(library);
  QFile::remove(data);
  return QFile::copy(binDir() + "/lib" + variant + ".so", library) &&
         QFile::copy(binDir() + "/resource/quorvantis_service.json", data);
}

}  // namespace TestSupport

struct GateOpener::State {
  std::mutex mutex;
  std::condition_variable released;
  bool releaseAsked = false;
  bool openedByGrace = false;
  std::thread thread;
};

GateOpener::GateOpener(EngineControl &control, const char *entry, int graceMs) : m_state(new State) {
  // Closed on the caller's thread, so a call made after construction already meets the gate.
  control.qvstub_setGate(entry, 1);
  const std::string name = entry;
  auto setGate = control.qvstub_setGate;
  State *state = m_state;
  state->thread = std::thread([state, name, setGate, graceMs] {
    std::unique_lock<std::mutex> lock(state->mutex);
    // The predicate covers spurious wake-ups and a release() that comes before this wait begins.
    if (!state->released.wait_for(lock, std::chrono::milliseconds(graceMs), [state] { return state->releaseAsked; }))
      state->openedByGrace = true;
    setGate(name.c_str(), 0);
  });
}

GateOpener::~GateOpener() {
  // Without this the join would sit out the whole grace; the state is deleted only after the
  // thread has ended.
  release();
  m_state->thread.join();
  delete m_state;
}

bool GateOpener::release() {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->releaseAsked = true;
  m_state->released.notify_all();
  return !m_state->openedByGrace;
}
