#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

#include "home/plixconferencehomedialog.h"

class AlertDialog;
class QWidget;

// Shared by the home window's test programs.
namespace HomeTesting {

// The home bar with its quitting recorded instead of ending the process.
class TestHomeBar : public PlixConferenceHomeDialog {
 public:
  int quits = 0;

 protected:
  void quitApplication() override { ++quits; }
};

// An alert as the user saw it.
struct SeenAlert {
  QString title;
  QString description;
};

// Answers every alert that shows up, the way a user would: reads its texts
// and clicks its answer button (the centre button of single-button alerts,
// else OK, or Cancel when declining). Alerts run modally, so it looks from a
// timer.
class AlertAnswerer : public QObject {
  Q_OBJECT
 public:
  explicit AlertAnswerer(bool decline = false);
  QList<SeenAlert> seen() const { return m_seen; }

 private:
  void answerVisibleAlerts();

  QTimer m_timer;
  QList<SeenAlert> m_seen;
  bool m_decline;
};

// Reports chat as up right after the bar entered a meeting, before the
// engine's chat has brought its first history, as the chat panel reports it
// through the session controller. Its end is the engine's own: the panel's
// teardown un-initialises chat, whose completion the controller reports once.
class ChatAnswerer : public QObject {
  Q_OBJECT
 public:
  ChatAnswerer();

 private:
  void chatStarted();
};

// Picks the microphone and the speakers, by their whole names, in the
// computer audio settings dialog, as a user clicks them.
void pickAudioDevices(QWidget *settingsDialog, const QString &microphone, const QString &speakers);

// Acts once on a window as soon as find() returns it, looking from a
// timer: a window run modally (exec) holds the test's own code in its nested
// event loop until it ends, so it is answered from there.
class ModalHandler : public QObject {
  Q_OBJECT
 public:
  ModalHandler(std::function<QWidget *()> find, std::function<void(QWidget *)> act);
  bool handled() const { return m_handled; }

 private:
  void look();

  QTimer m_timer;
  std::function<QWidget *()> m_find;
  std::function<void(QWidget *)> m_act;
  bool m_handled = false;
};

// How long a road step waits for the program by default.
constexpr int kRoadWaitMs = 20000;

// The visible top-level widget of the class, or null.
QWidget *visibleWindow(const char *className);
// The top-level widget of the class once it is visible and exposed; null
// when it did not show within the wait.
QWidget *waitForWindow(const char *className, int timeoutMs = kRoadWaitMs);

// Waits for the sign-in window and types the demo account into it, as the
// user does; returns the window, or null when it never showed.
QWidget *typeDemoAccount(int timeoutMs = kRoadWaitMs);
// Signs in with the demo account (sent with Return) and waits until the bar
// shows the meeting it entered.
bool signInToTheMeeting(QWidget *bar, int timeoutMs = kRoadWaitMs);
// Clicks a button of the window of that class once it shows.
bool clickInWindow(const char *className, const char *button, int timeoutMs = kRoadWaitMs);
// Closes the quick tour that the first sign-in opens.
bool closeQuickTour(int timeoutMs = kRoadWaitMs);
// Answers "Ready to join?" without audio and waits until no modal window
// is left.
bool joinWithoutAudio(int timeoutMs = kRoadWaitMs);
// The visible alert with this description, or null.
AlertDialog *visibleAlert(const QString &description);

// Saves the window over a plain background as <artifacts>/<folder>/<name>.png.
bool saveScreenshot(QWidget *window, const QString &folder, const QString &name);

}  // namespace HomeTesting
