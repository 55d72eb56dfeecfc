#pragma once

#include <QList>
#include <QPair>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Runs the built PlixConference as a user would, with its log folder in the
// sandbox (set through the per-user configuration overlay), and reads its
// daily log. Programs still running are killed when the runner goes.
class ProgramRunner {
 public:
  // A window on the X display: its id and its place on the screen.
  struct WindowPlace {
    QString id;
    QRect geometry;
  };

  ~ProgramRunner() { killAll(); }

  // Writes the configuration overlay with the log folder and the other
  // values of "QuorvantisSettings" given; false when it cannot.
  bool configureLogFolder(const QList<QPair<QString, QString>> &settings = {});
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
  // The visible window whose name matches, once it is there (an empty id
  // after a while without it).
  static WindowPlace findWindow(const QString &windowName);
  // Whether no visible window of that name is left within the time.
  static bool waitUntilGone(const QString &windowName, int timeoutMs);
  // The window that has the keyboard focus (an empty id when none).
  static WindowPlace activeWindow();
  // Clicks the first button at x, y inside the window.
  static bool clickAt(const WindowPlace &window, int x, int y);
  // Saves what the screen shows of the window to <artifacts>/<folder>/<name>.png.
  static bool saveScreenshot(const WindowPlace &window, const QString &folder, const QString &name);

  QString logFolder() const;
  QString logText() const;
  bool waitForLog(const QString &text, int count = 1);

 private:
  std::vector<std::unique_ptr<QProcess>> m_programs;
};
