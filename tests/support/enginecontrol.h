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
