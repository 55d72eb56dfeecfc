#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

#include "controllertesting.h"
#include "enginecontrol.h"
#include "sharingwindows/mainwindow.h"

class QWidget;

// Shared by the remote-presenter window's test programs: the viewer in a
// browser on the engine's simulated service, and the launch of the window
// the way start-up makes it.
namespace RemotePresenterTesting {

constexpr int kWaitMs = 15000;
// The application id of the launches; the viewer's channel listens on it.
extern const char kApplicationId[];
extern const char kToken[];

// The remote-presenter window with its quitting recorded instead of ending
// the process.
class TestMainWindow : public MainWindow {
 public:
  int quits = 0;

 protected:
  void quitApplication() override { ++quits; }
};

// The viewer: the meeting's host starts the demo meeting, the viewer joins it
// as "Vera Viewer", takes the presenter role's viewer side (which names it in
// the meeting details) and listens on the presenter-role channel of the
// launch's application id, where the program's messages arrive.
class BrowserViewer {
 public:
  explicit BrowserViewer(EngineControl &control);
  ~BrowserViewer();

  // True when the viewer is in the meeting and listening.
  bool join();
  QString id() const { return m_id; }
  // What arrived from the program, as "kind|message", in order.
  QStringList received() const;
  bool hasReceived(const QString &kindAndMessage) const { return received().contains(kindAndMessage); }
  // A message of the viewer to the program on the program's own channel.
  bool send(const QString &message);

 private:
  static void onEvent(void *userData, PresenterRoleEvent *event);

  EngineControl &m_control;
  ControllerTesting::ServiceClient m_host;
  ControllerTesting::ServiceClient m_browser;
  QString m_id;
  int m_channel = 0;
  mutable QMutex m_mutex;
  QStringList m_received;
};

// The launch URL of a remote-presenter launch.
QString launchUrl(const QString &sessionId, const QString &viewerId);
// Makes start-up create TestMainWindow and the program's alert box, and
// starts the mode from the URL as the program does; the window it made.
TestMainWindow *launch(const QString &url);

// The visible top-level widget with this object name, or null.
QWidget *visibleNamed(const char *objectName);
// Clicks the picker's tile with this title; false when there is none.
bool pickTile(QWidget *picker, const QString &title);

}  // namespace RemotePresenterTesting
