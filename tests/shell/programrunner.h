#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Runs the built PlixConference as a user would, with its log folder in the
// sandbox (set through the per-user configuration overlay), and reads its
// daily log. Programs still running are killed when the runner goes.
class ProgramRunner {
 public:
  ~ProgramRunner() { killAll(); }

  // Writes the configuration overlay; false when it cannot.
  bool configureLogFolder();
  // Empties the log folder and the settings stores.
  void resetState();

  QProcess *start(const QStringList &args = {});
  void killAll();
  // SIGTERM, then waits for the end.
  static void terminate(QProcess *program);

  // Runs xdotool with the arguments; true when it succeeded.
  static bool xdotool(const QStringList &args);
  // Activates the visible window of that name once it is there.
  static bool activateWindow(const QString &windowName);

  QString logFolder() const;
  QString logText() const;
  bool waitForLog(const QString &text, int count = 1);

 private:
  std::vector<std::unique_ptr<QProcess>> m_programs;
};
