#pragma once

#include <QString>

// Owns the crash hook of the main program. Crash dumps are not written yet:
// installing the hook only records the dump folder and logs that.
// GUI thread.
class CrashHandler {
 public:
  static CrashHandler &getInstance();

  // Installs the hook once; later calls keep the first folder.
  void installCrashHandler(const QString &dumpFolder);
  QString dumpFolder() const { return folder; }

 private:
  CrashHandler() = default;
  QString folder;
  bool installed = false;
};
