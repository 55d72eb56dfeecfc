// What the desktop does around a screen share, with the real program started
// by scripts/run.sh on an X server of the test's own (openbox), a stand-in
// for logind and the desktop's settings in a key file that the test reads
// as another program would: the monitor shared from the bar (the floating
// control and the border over the other windows, the plain background, no
// screen saver); the desktop locking by itself (the session's LockedHint),
// which ends the share and puts the user's desktop back; a sleep and a
// wake-up during a share, after which the bar re-joins and the share runs
// again as the bar's own (the floating control hides and shows the bar, the
// bar's button stops it); the program killed during a share, whose next
// start puts the desktop back; and Alt+F4 on the bar, which asks "End this
// meeting?" and ends the program with nothing left running. Screenshots of
// every step and the program's log are kept in
// build/test-artifacts/desktoproad/.

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

#include "altf4.h"
#include "fakenetworkmanager.h"
#include "programroad.h"
#include "testsupport.h"

namespace {

const int kWaitMs = ProgramRoad::kWaitMs;
const char kBackground[] = "org.gnome.desktop.background";
const char kScreenSaver[] = "org.gnome.desktop.screensaver";
// The user's own desktop before any share.
const char kUserOptions[] = "'zoom'";
// The plain background a share shows, in the program's folder.
const char kPlainPicture[] = "/resource/SolidAquaBlue.bmp";

// What the desktop's settings say, read by another program (gsettings on
// the same key file), quoted as gsettings prints it.
QString desktopSetting(const char *schema, const char *key) {
  QProcess tool;
  tool.start("gsettings", {"get", schema, key});
  if (!tool.waitForFinished(kWaitMs) || tool.exitCode() != 0) return QString();
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

bool setDesktopSetting(const char *schema, const char *key, const QString &value) {
  return QProcess::execute("gsettings", {"set", schema, key, value}) == 0;
}

// The client windows from the bottom of the window manager's stack to its top.
QList<quintptr> stacking() {
  QProcess tool;
  tool.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  tool.waitForFinished(kWaitMs);
  QList<quintptr> windows;
  const QString answer = QString::fromLatin1(tool.readAllStandardOutput());
  for (const QString &word : answer.mid(answer.indexOf('#') + 1).split(',', Qt::SkipEmptyParts))
    windows << word.trimmed().toULongLong(nullptr, 16);
  return windows;
}

// Whether the X server shows the window (mapped, and its parents too).
bool viewable(quintptr window) {
  QProcess tool;
  tool.start("xwininfo", {"-id", QString::number(window)});
  tool.waitForFinished(kWaitMs);
  return tool.readAllStandardOutput().contains("Map State: IsViewable");
}

}  // namespace

class DesktopRoadTest : public QObject {
  Q_OBJECT

  ProgramRoad m_road{"desktoproad"};
  ProbeClient &m_probe = m_road.probe();
  FakeLogind m_logind;
  QProcessEnvironment m_environment;
  QString m_userPicture;
  bool m_stepFailed = false;

  QString barButtonTip() { return m_probe.first("PlayButton", m_road.barId()).widget.value("toolTip").toString(); }
  bool engineShows(const char *control, int expected) {
    int result = -1;
    return m_probe.engine(control, {}, &result) && result == expected;
  }

  // The user's picture (itself, or the copy the program keeps of it), its
  // placement and the screen saver.
  bool userDesktopBack() {
    const QString uri = desktopSetting(kBackground, "picture-uri").remove('\'');
    QFile shown(QUrl(uri).toLocalFile()), own(QUrl(m_userPicture).toLocalFile());
    return shown.open(QIODevice::ReadOnly) && own.open(QIODevice::ReadOnly) && shown.readAll() == own.readAll() &&
           !desktopSetting(kBackground, "picture-uri-dark").endsWith(QString(kPlainPicture) + "'") &&
           desktopSetting(kBackground, "picture-options") == kUserOptions &&
           desktopSetting(kScreenSaver, "idle-activation-enabled") == "true";
  }
  bool plainBackground() {
    return desktopSetting(kBackground, "picture-uri").endsWith(QString(kPlainPicture) + "'") &&
           desktopSetting(kScreenSaver, "idle-activation-enabled") == "false";
  }

  QString programLog() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/PlixConference/logs";
    QString text;
    for (const QString &name : QDir(folder).entryList({"PlixConference_*.log"}, QDir::Files)) {
      QFile log(folder + "/" + name);
      if (log.open(QIODevice::ReadOnly)) text += QString::fromUtf8(log.readAll());
    }
    return text;
  }

  bool waitForQuickTourClosed() {
    // The tour comes with the sign-in when the user kept it on start.
    const Seen tour = m_probe.waitFor("QuickTourDialog", 3000);
    return !tour.found() || m_road.click(m_probe.first("closeButton", tour.id()));
  }

  // The sign-in, then the meeting joined without audio: the bar shows it.
  void joinTheMeeting() {
    QVERIFY2(m_road.signIn(ProgramRoad::kDemoUser, ProgramRoad::kDemoPassword), qPrintable(m_road.why()));
    QVERIFY(waitForQuickTourClosed());
    QVERIFY(m_road.click(m_probe.first("joinWithoutAudio", m_probe.waitFor("VoiceConnection").id())));
    QTRY_VERIFY_WITH_TIMEOUT(!m_probe.first("MeetingID", m_road.barId()).widget.value("text").toString().isEmpty(),
                             kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_probe.first("VoiceConnection").found(), kWaitMs);
    QVERIFY(m_road.screenshot("in-the-meeting"));
  }

  // The picker from the bar, its first tile (the monitor), Share: the
  // share runs with the floating control above the bar and the border.
  void shareTheMonitor(const QString &shot) {
    QVERIFY(m_road.click(m_probe.first("PlayButton", m_road.barId())));
    const Seen picker = m_probe.waitFor("SharingOptionsDialog");
    QVERIFY2(picker.found(), "no picker from the bar's share button");
    QTRY_VERIFY_WITH_TIMEOUT(m_probe.first("shareOptionButton", picker.id()).found(), kWaitMs);
    QVERIFY(m_road.click(m_probe.first("shareOptionButton", picker.id())));
    QVERIFY(m_road.screenshot(shot + "-picker"));
    QVERIFY(m_road.click(m_probe.first("shareButton", picker.id())));
    checkSharing(shot);
  }

  void checkSharing(const QString &shot) {
    QTRY_VERIFY_WITH_TIMEOUT(engineShows("screenShareSending", 1), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(barButtonTip(), QString("Stop Sharing"), kWaitMs);
    const Seen control = m_probe.waitFor("ScreenShareDialog");
    QVERIFY2(control.found(), "no floating control while sharing");
    QCOMPARE(m_probe.first("screenSharingText", control.id()).widget.value("text").toString(),
             QString("SCREEN SHARING ON"));
    QTRY_VERIFY_WITH_TIMEOUT(m_probe.first("shareBorderFrame").found(), kWaitMs);
    // Outside: the X server shows the control and the border, the control
    // above the bar in the window manager's stack.
    QTRY_VERIFY_WITH_TIMEOUT(viewable(control.window()), kWaitMs);
    QVERIFY(viewable(m_probe.first("shareBorderFrame").window()));
    const quintptr bar = m_probe.first("PlixConferenceHomeDialog", QString(), true).window();
    if (viewable(bar)) {
      const QList<quintptr> stack = stacking();
      QVERIFY2(stack.contains(bar) && stack.indexOf(control.window()) > stack.indexOf(bar),
               "the floating control is not above the bar");
    }
    QTRY_VERIFY_WITH_TIMEOUT(plainBackground(), kWaitMs);
    QTest::qWait(300);  // the window manager's frames drawn
    QVERIFY(m_road.screenshot(shot));
  }

  // Nothing of the share is left: no frames, no control, no border, the
  // user's desktop back and the bar ready to share again.
  void checkShareEnded(const QString &shot) {
    QTRY_VERIFY_WITH_TIMEOUT(engineShows("screenShareHandle", 0), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_probe.first("ScreenShareDialog").found(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_probe.first("shareBorderFrame").found(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(userDesktopBack(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(barButtonTip(), QString("Begin Sharing"), kWaitMs);
    QVERIFY(m_road.screenshot(shot));
  }

 private slots:
  void initTestCase() {
    QVERIFY2(m_road.startSoundDevices(), qPrintable(m_road.why()));
    // The desktop's settings live in a key file that every program of the
    // user reads; logind is the stand-in on the test's bus.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_logind.start({"logind", "screensaver"}));
    // The user's own picture, placement and screen saver.
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    const QString file = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/holiday.png";
    QVERIFY(picture.save(file));
    m_userPicture = QUrl::fromLocalFile(file).toString();
    QVERIFY(setDesktopSetting(kBackground, "picture-uri", m_userPicture));
    QVERIFY(setDesktopSetting(kBackground, "picture-options", "zoom"));
    QVERIFY(setDesktopSetting(kScreenSaver, "idle-activation-enabled", "true"));
    QVERIFY(userDesktopBack());
    m_environment = ProgramRoad::environment();
    // The attendees keep still: an attendee's video would open the video
    // window, which the bar gives way to, in the middle of the shares.
    m_environment.insert("QV_SIMULATION_PERIOD_MS", "0");
  }

  void cleanupTestCase() { m_road.keepLog(); }

  // Each step starts where the one before left the user: after a failure
  // the rest of the road is not walked.
  void init() {
    if (m_stepFailed) QSKIP("an earlier step of the road failed");
  }
  void cleanup() {
    if (!QTest::currentTestFailed() || m_stepFailed) return;
    m_stepFailed = true;
    m_road.screenshot(QString("failed-") + QTest::currentTestFunction());
  }

  void sharesTheMonitorFromTheBar() {
    QVERIFY2(m_road.start(m_environment), qPrintable(m_road.why()));
    joinTheMeeting();
    if (QTest::currentTestFailed()) return;
    shareTheMonitor("sharing");
  }

  // The desktop locks by itself: the share ends, and unlocking starts none.
  void theDesktopsOwnLockEndsTheShare() {
    m_logind.setLockedHint(true);
    checkShareEnded("locked");
    if (QTest::currentTestFailed()) return;
    QVERIFY(programLog().contains("Screen Share in progress"));
    m_logind.setLockedHint(false);
    QTest::qWait(500);
    QVERIFY(engineShows("screenShareHandle", 0));
    QVERIFY(m_road.screenshot("unlocked"));
  }

  // A sleep during a share: the bar leaves the meeting and lets the
  // computer sleep; after the wake-up it re-joins and the share runs again
  // as its own: the floating control hides and shows the bar, whose button
  // stops the share.
  void theShareGoesOnAfterASleep() {
    shareTheMonitor("sharing-again");
    if (QTest::currentTestFailed()) return;
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.heldDelays(), 1u, kWaitMs);
    m_logind.announceSleep(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.heldDelays(), 0u, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(engineShows("screenShareHandle", 0), kWaitMs);
    QVERIFY(m_road.screenshot("asleep"));
    m_logind.announceSleep(false);
    checkSharing("sharing-after-the-wake-up");
    if (QTest::currentTestFailed()) return;

    // The re-join asks for the audio again, over the floating control.
    QVERIFY(m_road.click(m_probe.first("joinWithoutAudio", m_probe.waitFor("VoiceConnection").id())));
    QTRY_VERIFY_WITH_TIMEOUT(!m_probe.first("VoiceConnection").found(), kWaitMs);
    const Seen control = m_probe.first("ScreenShareDialog");
    QVERIFY(m_road.click(m_probe.first("screenSharingHide", control.id())));
    QTRY_VERIFY_WITH_TIMEOUT(!m_probe.first("PlixConferenceHomeDialog").found(), kWaitMs);
    QVERIFY(m_road.screenshot("bar-hidden-by-the-floating-control"));
    QVERIFY(m_road.click(m_probe.first("screenSharingHide", m_probe.first("ScreenShareDialog").id())));
    QTRY_VERIFY_WITH_TIMEOUT(m_probe.first("PlixConferenceHomeDialog").found(), kWaitMs);
    QVERIFY(m_road.click(m_probe.first("PlayButton", m_road.barId())));
    checkShareEnded("stopped-after-the-wake-up");
  }

  // Killed during a share, the program leaves the plain background; its
  // next start puts the user's picture, placement and screen saver back.
  void theNextStartRepairsAKilledShare() {
    shareTheMonitor("sharing-before-the-kill");
    if (QTest::currentTestFailed()) return;
    QVERIFY2(m_road.killProgram(), qPrintable(m_road.why()));
    QVERIFY(plainBackground());
    QVERIFY2(m_road.start(m_environment), qPrintable(m_road.why()));
    QTRY_VERIFY_WITH_TIMEOUT(userDesktopBack(), kWaitMs);
    QVERIFY(m_road.screenshot("desktop-back-at-the-next-start"));
  }

  // Alt+F4 on the bar, answered by openbox with a close request: the
  // question "End this meeting?", and its OK ends the program.
  void altF4OnTheBarEndsTheProgram() {
    joinTheMeeting();
    if (QTest::currentTestFailed()) return;
    const Seen bar = m_probe.first("PlixConferenceHomeDialog");
    QVERIFY(bar.found() && bar.window() != 0);
    QVERIFY(TestSupport::pressAltF4(bar.window()));
    QVERIFY2(m_road.confirmEndOfMeeting(), qPrintable(m_road.why()));
    QVERIFY(userDesktopBack());
  }
};

int main(int argc, char **argv) {
  SipPeers::enterPrivateNetwork(argc, argv);
  QGuiApplication app(argc, argv);
  DesktopRoadTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_desktoproad.moc"
