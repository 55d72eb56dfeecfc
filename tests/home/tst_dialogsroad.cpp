// The small dialogs on a user's road, with the real program started by
// scripts/run.sh on an X server of the test's own and driven through its
// pointer and keyboard: a long text pasted into the limited fields of
// "Forgot password?", the single sign-on e-mail dialog and the billing code
// the service asks for (the program keeps answering and each field holds its
// limit), the quick tour's picture, the video switch of the computer-audio
// settings turned on and off before the camera has started (Connect stays
// usable), and the preferences opened from the bar in the meeting (the
// question under a change, Cancel). Screenshots of every step and the
// program's log are kept in build/test-artifacts/dialogsroad/.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

#include "programroad.h"
#include "testsupport.h"

namespace {

const int kWaitMs = ProgramRoad::kWaitMs;
// A text copied from elsewhere, far longer than any of the fields keeps.
const int kPastedLength = 30000;
const int kAddressLimit = 320;
const int kBillingCodeLimit = 20;
// The camera of the settings dialog takes this long to start, so that the
// user can turn video on and off before it has.
const int kCameraStartMs = 5000;

}  // namespace

class DialogsRoadTest : public QObject {
  Q_OBJECT

  ProgramRoad m_road{"dialogsroad"};
  ProbeClient &m_probe = m_road.probe();
  bool m_stepFailed = false;

  // The dialog of that class once it shows and has the keyboard focus (the
  // window manager has mapped it).
  Seen waitForDialog(const char *kind) {
    Seen dialog;
    if (!QTest::qWaitFor([&] { return (dialog = m_probe.first(kind)).widget.value("active").toBool(); }, kWaitMs))
      qWarning("no %s with the focus", kind);
    return dialog;
  }

  // A paste into the dialog's field; false when the program does not
  // answer afterwards (every question waits for its GUI thread), frozen or
  // gone.
  bool pasteInto(const QString &dialog, const char *field, const QString &text) {
    if (!m_road.click(m_probe.first(field, dialog)) || !m_road.paste(text)) return false;
    return m_probe.first(field, dialog).found() || m_road.fail("the program did not answer after the paste: frozen or gone");
  }

  // The long paste into an address field of the sign-in window's small
  // dialogs: the field keeps the first 320 characters and says why.
  void pasteIntoAddressDialog(const char *link, const char *dialogClass, const QString &message, const char *shot) {
    const Seen signIn = m_probe.waitFor("Loginscreen");
    QVERIFY2(m_road.click(m_probe.first(link, signIn.id())), qPrintable(m_road.why()));
    const Seen dialog = waitForDialog(dialogClass);
    QVERIFY(dialog.found());
    QVERIFY2(pasteInto(dialog.id(), "mailIdEdit", QString(kPastedLength, QChar('a'))), qPrintable(m_road.why()));
    QTRY_COMPARE_WITH_TIMEOUT(m_probe.first("mailIdEdit", dialog.id()).widget.value("text").toString().size(),
                              kAddressLimit, kWaitMs);
    QCOMPARE(m_probe.first("errorBannerLbl", dialog.id()).widget.value("text").toString(), message);
    QVERIFY(m_road.screenshot(shot));
    QVERIFY(m_road.click(m_probe.first("closeButton", dialog.id())));
    QTRY_VERIFY_WITH_TIMEOUT(!m_probe.first(dialogClass).found(), kWaitMs);
    QVERIFY(m_probe.waitFor("Loginscreen").found());
  }

  // The settings dialog's switch, as the user sees it.
  bool videoSwitchOn(const QString &settings) {
    return m_probe.first("videoSelectionSwitch", settings).widget.value("toolTip").toString() == "Video OFF";
  }
  bool connectUsable(const QString &settings) {
    return m_probe.first("connectButton", settings).widget.value("enabled").toBool();
  }
  // A click on the switch's off or on end.
  bool turnVideo(const QString &settings, bool on) {
    const Seen slider = m_probe.first("videoSelectionSwitch", settings);
    if (!slider.found()) return m_road.fail("no video switch");
    const QPoint end(slider.widget.value("x").toInt() + (on ? slider.widget.value("width").toInt() - 4 : 4),
                     slider.centre().y());
    return m_road.clickAt(end) && (QTest::qWaitFor([&] { return videoSwitchOn(settings) == on; }, kWaitMs) ||
                                   m_road.fail(QString("the video switch did not turn %1").arg(on ? "on" : "off")));
  }

 private slots:
  void initTestCase() { QVERIFY2(m_road.startSoundDevices(), qPrintable(m_road.why())); }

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

  // The demo account asks for a billing code before its meeting starts.
  void startedByTheRunCommand() {
    QFile shipped(TestSupport::binDir() + "/resource/quorvantis_service.json");
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QJsonObject data = QJsonDocument::fromJson(shipped.readAll()).object();
    QJsonArray accounts = data["accounts"].toArray();
    QJsonObject demo = accounts[0].toObject();
    QCOMPARE(demo["userName"].toString(), QString(ProgramRoad::kDemoUser));
    demo["billingCodeRequired"] = true;
    accounts[0] = demo;
    data["accounts"] = accounts;
    const QString file = TestSupport::sandbox() + "/billing-service.json";
    QFile changed(file);
    QVERIFY(changed.open(QIODevice::WriteOnly));
    changed.write(QJsonDocument(data).toJson());
    changed.close();
    QProcessEnvironment environment = ProgramRoad::environment();
    environment.insert("QV_SERVICE_DATA", file);
    // The attendees keep still: an attendee's video would open the video
    // window, which the bar gives way to, in the middle of the dialogs.
    environment.insert("QV_SIMULATION_PERIOD_MS", "0");
    QVERIFY2(m_road.start(environment), qPrintable(m_road.why()));
  }

  void forgotPasswordTakesALongPaste() {
    pasteIntoAddressDialog("forgotPwdButton", "ForgotDialog",
                           "User Name maximum character limit exceeded [max 320 char].", "forgot-password-pasted");
  }

  void singleSignOnTakesALongPaste() {
    pasteIntoAddressDialog("loginWithOctaButton", "SSOEmailDialog",
                           "Email address maximum character limit exceeded [max 320 char].", "single-sign-on-pasted");
  }

  // After the sign-in the service asks for the billing code: a long paste
  // of digits leaves 20 and the limit's message; the code then typed goes.
  void billingCodeTakesALongPaste() {
    QVERIFY2(m_road.signIn(ProgramRoad::kDemoUser, ProgramRoad::kDemoPassword), qPrintable(m_road.why()));
    const Seen billing = waitForDialog("BillingCodeDialog");
    QVERIFY2(billing.found(), "the service's question for a billing code did not show");
    QVERIFY2(pasteInto(billing.id(), "billingCodeEdit", QString(kPastedLength, QChar('7'))), qPrintable(m_road.why()));
    QTRY_COMPARE_WITH_TIMEOUT(m_probe.first("billingCodeEdit", billing.id()).widget.value("text").toString(),
                              QString(kBillingCodeLimit, QChar('7')), kWaitMs);
    QVERIFY(m_probe.first("errorText", billing.id()).widget.value("text").toString().contains("Max 20 characters."));
    // The message stands alone on the pink banner: the banner draws no text
    // of its own under it.
    const QImage banner = m_probe.grab(m_probe.first("errorBannerLbl", billing.id()).id()).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!banner.isNull());
    int dark = 0;
    for (int y = 0; y < banner.height(); ++y)
      for (int x = 0; x < banner.width(); ++x) dark += qGray(banner.pixel(x, y)) < 80;
    QVERIFY2(dark == 0, qPrintable(QString("%1 dark points of text on the banner").arg(dark)));
    QVERIFY(m_road.screenshot("billing-code-pasted"));
    QVERIFY(m_road.key("ctrl+a") && m_road.type("1234"));
    QTRY_COMPARE_WITH_TIMEOUT(m_probe.first("billingCodeEdit", billing.id()).widget.value("text").toString(),
                              QString("1234"), kWaitMs);
    QVERIFY(m_road.click(m_probe.first("submitButton", billing.id())));
    QTRY_VERIFY_WITH_TIMEOUT(!m_probe.first("BillingCodeDialog").found(), kWaitMs);
  }

  // The first sign-in shows the quick tour: the home bar as the user will
  // meet it, its buttons named, across the tour's panel (not a small logo
  // on an empty panel).
  void quickTourShowsTheBar() {
    const Seen tour = waitForDialog("QuickTourDialog");
    QVERIFY2(tour.found(), "no quick tour after the first sign-in");
    QTest::qWait(500);  // the window manager's frame drawn
    QVERIFY(m_road.screenshot("quick-tour"));
    const QImage picture = m_probe.grab(m_probe.first("quickTourLabel", tour.id()).id()).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!picture.isNull());
    // The panel's own purple is the background; the tour spans most of it,
    // in many colours.
    const QRgb panel = picture.pixel(2, 2);
    QRect drawn;
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        colours.insert(pixel);
        if (pixel != panel) drawn |= QRect(x, y, 1, 1);
      }
    QVERIFY2(drawn.width() * 10 > picture.width() * 7 && drawn.height() * 10 > picture.height() * 7,
             qPrintable(QString("the tour's picture spans %1 x %2 of %3 x %4")
                            .arg(drawn.width()).arg(drawn.height()).arg(picture.width()).arg(picture.height())));
    QVERIFY2(colours.size() > 50, qPrintable(QString("the tour's picture has %1 colours").arg(colours.size())));
    QVERIFY(m_road.click(m_probe.first("closeButton", tour.id())));
  }

  // "PC Audio & Video": the camera starts; video turned off before it has,
  // and turned on (which holds Connect until the camera has started) and
  // off again, leaves Connect usable; so does turning it off once the camera
  // shows. Connect then joins with computer audio alone.
  void videoSwitchBeforeTheCameraStarted() {
    const Seen choice = waitForDialog("VoiceConnection");
    QVERIFY(choice.found());
    QVERIFY(m_probe.engine("setDelay", {"CameraCaptureStart", kCameraStartMs}));
    QVERIFY(m_road.click(m_probe.first("audioVideoButton", choice.id())));
    const Seen settings = waitForDialog("ComputerAudio");
    QVERIFY2(settings.found(), "no computer audio settings after \"PC Audio & Video\"");
    const QString id = settings.id();
    QVERIFY(videoSwitchOn(id));
    QVERIFY2(m_probe.first("cameraStartingLabel", id).found(), "the camera is not starting");
    QVERIFY(m_road.screenshot("camera-starting"));
    QVERIFY2(turnVideo(id, false), qPrintable(m_road.why()));
    QVERIFY2(connectUsable(id), "Connect is not usable with video turned off before the camera started");
    QVERIFY(m_road.screenshot("video-off-before-the-camera"));
    QVERIFY2(turnVideo(id, true), qPrintable(m_road.why()));
    QVERIFY(!connectUsable(id));
    QVERIFY2(turnVideo(id, false), qPrintable(m_road.why()));
    QVERIFY2(connectUsable(id), "Connect is not usable with video turned on and off before the camera started");
    QVERIFY(m_probe.engine("setDelay", {"CameraCaptureStart", 0}));

    // On again: the camera the dialog adopted starts and shows.
    QVERIFY2(turnVideo(id, true), qPrintable(m_road.why()));
    QVERIFY2(QTest::qWaitFor([&] { return connectUsable(id) && !m_probe.first("cameraStartingLabel", id).found(); },
                             kWaitMs + kCameraStartMs),
             "the camera did not start with video on");
    QVERIFY(m_road.screenshot("camera-started"));
    QVERIFY2(turnVideo(id, false), qPrintable(m_road.why()));
    QVERIFY(connectUsable(id));
    QVERIFY(m_road.click(m_probe.first("connectButton", id)));
    const auto barShowsComputerAudio = [&] {
      const QString bar = m_road.barId();
      return m_probe.first("ConferenceServiceInfoButton", bar).styleSheet().contains("computer_audio_connected") &&
             !m_probe.first("AudioConferencingLabel", bar).found();
    };
    QVERIFY2(QTest::qWaitFor(barShowsComputerAudio, kWaitMs), "the bar does not show computer audio connected");
    QVERIFY(!m_probe.first("VideoDialog").found());
    QVERIFY(m_road.screenshot("joined-with-computer-audio"));
  }

  // The bar's preferences in the meeting: a change asks to save or cancel
  // under the pages; Cancel closes the dialog without a question, and so
  // does the round close button with nothing changed.
  void preferencesFromTheBar() {
    QVERIFY(m_road.click(m_probe.first("PreferencesButton", m_road.barId())));
    const Seen preferences = waitForDialog("PreferencesDialog");
    QVERIFY(preferences.found());
    const QString id = preferences.id();
    QVERIFY(!m_probe.first("confirmationLabel", id).found());
    QVERIFY(m_road.screenshot("preferences"));
    // The round close button at the top right is there to see and press.
    const Seen close = m_probe.first("closeButton", id);
    QVERIFY(close.found());
    const Seen onTop = m_probe.at(close.centre());
    QVERIFY2(onTop.id() == close.id(), qPrintable("the close button lies under " + onTop.widget.value("name").toString()));
    QVERIFY(m_road.click(m_probe.first("tabScreenSharingButton", id)));
    // The box is where a click ticks it, at the left of its wide row.
    const Seen box = m_probe.first("displayDisableDesktopBGChk", id);
    QVERIFY(box.found());
    QVERIFY(m_road.clickAt(QPoint(box.widget.value("x").toInt() + 8, box.centre().y())));
    QTRY_COMPARE_WITH_TIMEOUT(m_probe.first("confirmationLabel", id).widget.value("text").toString(),
                              QString("Do you want to Save changes or Cancel?"), kWaitMs);
    QVERIFY(m_probe.first("saveButton", id).widget.value("enabled").toBool());
    QVERIFY(m_road.screenshot("preferences-changed"));
    QVERIFY(m_road.click(m_probe.first("cancelButton", id)));
    QTRY_VERIFY_WITH_TIMEOUT(!m_probe.first("PreferencesDialog").found(), kWaitMs);
    QVERIFY(m_probe.find("AlertDialog").isEmpty());
    QVERIFY(m_road.screenshot("preferences-cancelled"));
    // With nothing changed, the round close button closes them at once.
    QVERIFY(m_road.click(m_probe.first("PreferencesButton", m_road.barId())));
    const Seen again = waitForDialog("PreferencesDialog");
    QVERIFY(again.found());
    QVERIFY(m_road.click(m_probe.first("closeButton", again.id())));
    QTRY_VERIFY_WITH_TIMEOUT(!m_probe.first("PreferencesDialog").found(), kWaitMs);
    QVERIFY(m_probe.find("AlertDialog").isEmpty());
  }

  void closingLeavesNothing() { QVERIFY2(m_road.closeAndEnd(), qPrintable(m_road.why())); }
};

int main(int argc, char **argv) {
  SipPeers::enterPrivateNetwork(argc, argv);
  QGuiApplication app(argc, argv);
  DialogsRoadTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogsroad.moc"
