#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QString>

#include "engine/quorvantis_entrypoints.h"
#include "engine/quorvantis_testcontrol.h"

// The engine's test controls (qvstub_*), resolved from the engine library in
// the program's folder, the same file the bindings load.
class EngineControl {
 public:
  // Loads "<program folder>/quorvantis" and resolves every control; false
  // when the library or a control is missing.
  bool load();

#define QV_CONTROL_POINTER(name) decltype(&::name) name = nullptr;
  QV_TEST_CONTROL_EXPORTS(QV_CONTROL_POINTER)
#undef QV_CONTROL_POINTER

  QJsonArray journal() const;
  // The journal entries of one entry point, in call order.
  QJsonArray calls(const QString &entry) const;

  QLibrary &library() { return m_library; }

 private:
  QLibrary m_library;
};

namespace TestSupport {

// Links the built engine library (libquorvantis.so, or the named variant such
// as "quorvantis_partial") and the service data into a program folder under
// the name the program loads.
bool installEngine(const QString &programFolder, const QString &variant = "quorvantis");

}  // namespace TestSupport

// Holds an engine entry point closed (its gate) until the test has seen
// what it wants, then opens it from its own thread: at once after
// release(), or after the grace when release() does not come first because
// the code under test waits for the gate itself (a test then fails rather
// than hangs, or sees that the code waited). The gate is open again when the
// opener is destroyed.
class GateOpener {
 public:
  GateOpener(EngineControl &control, const char *entry, int graceMs = 30000);
  ~GateOpener();
  // Opens the gate now; false when the grace had already opened it.
  bool release();

 private:
  struct State;
  State *m_state;
};
