#pragma once

// What every road of the real program needs: PlixConference started by
// scripts/run.sh (and so with the meeting's own SIP bridge), on the test's X
// server with its window manager, keyring and a sound server with a
// microphone and speakers; driven through the X server's pointer and
// keyboard as a user would; watched from inside through the test probe
// (tests/support/probe). Every step can keep a screenshot of the whole
// screen, and the program's log is kept beside them, in
// build/test-artifacts/<folder>/.
//
// The steps answer true or false; why() says what went wrong, for the
// test's QVERIFY2. The test process must be a QGuiApplication on the X
// server (for the screenshots).

#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "probeclient.h"
#include "sippeers.h"

class ProgramRoad {
 public:
  static constexpr int kWaitMs = 30000;
  static constexpr char kDemoUser[] = "demo@plix.example";
  static constexpr char kDemoPassword[] = "PlixDemo-2024";
  static constexpr char kDemoMeeting[] = "5550100001";
  static constexpr char kGuestUser[] = "guest@plix.example";

  // The screenshots and the log go to build/test-artifacts/<folder>/, which
  // is emptied first.
  explicit ProgramRoad(const QString &folder);
  ~ProgramRoad();
  ProgramRoad(const ProgramRoad &) = delete;
  ProgramRoad &operator=(const ProgramRoad &) = delete;

  // The user's sound devices, the system's defaults.
  bool startSoundDevices();
  // The machine's environment without the engine's test variables, so that
  // the run command sets what it sets; the tree is the built one.
  static QProcessEnvironment environment();
  // ./scripts/run.sh with that environment (and the probe); true once the
  // sign-in window shows.
  bool start(const QProcessEnvironment &environment = ProgramRoad::environment());

  ProbeClient &probe() { return m_probe; }
  QString folder() const;

  // The whole screen as the user sees it, kept as <n>-<name>.png.
  bool screenshot(const QString &name);

  // The user's hands: the pointer and the keyboard of the X server.
  bool clickAt(const QPoint &point);
  bool click(const Seen &widget);
  bool click(const QJsonObject &quickItem);
  bool type(const QString &text);
  bool key(const QString &name);
  // A paste of what the user copied elsewhere into the widget that has
  // the keyboard focus.
  bool paste(const QString &text);
  // The mouse wheel over a place (clicks > 0 up, < 0 down).
  bool wheel(const QPoint &point, int clicks);

  // The name and password typed into the sign-in window over what its
  // fields held, then Return.
  bool signIn(const QString &user, const QString &password);

  // The bar, also while it has given way to the video window.
  QString barId();

  // The alerts left open are answered, as the user would: they keep the
  // windows below from input.
  bool answerAlerts();
  // Closing the program's window (the video window, which the bar gives
  // way to in a video meeting) and confirming the end of the meeting ends
  // the program, the run command and its bridge, and nothing of the run is
  // left running in the test's network.
  bool closeAndEnd();
  // The question "End this meeting?" that a close asked, confirmed, ends
  // the program as closeAndEnd() does, with the same checks.
  bool confirmEndOfMeeting();
  // Ends the program as the system does with a process it must stop at
  // once (SIGKILL): no window's end runs; the run command ends with it.
  bool killProgram();

  // The program's own log, kept beside the screenshots.
  void keepLog();
  // What the program has logged so far (it writes each line at once).
  QString logText() const;

  // Seen from outside the program: its process (0 when none runs) and the
  // names of its windows that the X server shows.
  qint64 programPid() const;
  QStringList shownWindows() const;

  const QString &why() const { return m_why; }
  // Notes the failure (for why()) and answers false.
  bool fail(const QString &what);

 private:
  QString runCommand();
  QStringList pointerTo(const QPoint &point);

  QString m_folder;
  SipPeers::PulseAudioServer m_pulse;
  QProcess m_runCommand;
  ProbeClient m_probe{kWaitMs};
  int m_shot = 0;
  QPoint m_pointer{-1, -1};
  QString m_why;
};

// The centre of a Qt Quick item as the probe describes it.
QPoint centreOf(const QJsonObject &quickItem);
