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

// Stands in for the chat panel's start and end until the chat panel is
// built: chat is up right after the bar entered a meeting, and down once
// the bar has torn its chat panel down, as the chat panel reports them
// through the session controller.
class ChatAnswerer : public QObject {
  Q_OBJECT
 public:
  explicit ChatAnswerer(QWidget *bar);

 private:
  void chatStarted();

  QWidget *m_bar;
};

// Picks the microphone and the speakers, by their whole names, in the
// computer audio settings dialog, as a user clicks them.
void pickAudioDevices(QWidget *settingsDialog, const QString &microphone, const QString &speakers);

// Signs in on the sign-in window as the user types, closes the quick tour
// whenever it shows, and answers "Ready to join?" without audio; true once
// no modal window is left.
bool enterMeetingWithoutAudio(const QString &user, const QString &password, int timeoutMs);

// Clicks the window's preferences button and returns the preferences
// dialog once it is shown, or null.
QWidget *openPreferences(QWidget *opener, const char *button, int timeoutMs);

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

// The visible top-level widget of the class, or null.
QWidget *visibleWindow(const char *className);
// The visible alert with this description, or null.
AlertDialog *visibleAlert(const QString &description);

// Saves the window over a plain background as <artifacts>/<folder>/<name>.png.
bool saveScreenshot(QWidget *window, const QString &folder, const QString &name);

}  // namespace HomeTesting
