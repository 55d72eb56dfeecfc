// The preferences road through the real windows under Xvfb, against the
// engine's simulated service: the user signs in and enters the meeting,
// opens Preferences from the bar, visits every page (screenshots of each),
// finds the pages the running meeting locks, changes and saves the profile,
// share and security pages (read back from the settings and from what the
// service received), sets an HTTP proxy with credentials (settings and
// keyring) and goes back to automatic detection, changes the conference
// settings, changes and discards, closes with the unsaved-changes prompt,
// finds the pages locked while the own video runs, and finds the meeting's
// conference-call text giving way to the preferences.

#include <QCheckBox>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "controllertesting.h"
#include "enginecontrol.h"
#include "home/alertdialog.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "videocontrol.h"
#include "videowindows/videodialog.h"
#include "shell/timings.h"

using namespace HomeTesting;

namespace {

const int kWaitMs = 15000;
const char kFolder[] = "preferences";

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window->findChild<Widget *>(name);
}

QVariant stored(const char *key) { return SettingsStores::open(SettingsStores::kUserStore)->value(key); }

void tick(QAbstractButton *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

}  // namespace

class TestHomePreferences : public QObject {
  Q_OBJECT

  EngineControl m_control;
  VideoControl m_video;
  std::unique_ptr<TestHomeBar> m_bar;

  // Opens the dialog from the bar's button as a user does.
  QWidget *openPreferences() {
    QTest::mouseClick(child<QPushButton>(m_bar.get(), "PreferencesButton"), Qt::LeftButton);
    return waitForWindow("PreferencesDialog", kWaitMs);
  }

  void click(QWidget *dialog, const char *button) {
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
  }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_video.resolve(m_control.library()));
    m_control.qvstub_reset();
    Timings::instance().homeFirstScreenDelayMs = 0;
    SharedDialogServices::useProgramServices();
    PreferencesDialog::registerWithHomeWindow();
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QVERIFY(signInToTheMeeting(m_bar.get()));
    QVERIFY(closeQuickTour());
    QVERIFY(joinWithoutAudio());
  }

  void cleanupTestCase() { m_bar.reset(); }

  // Every page of the meeting, each with its screenshot; the pages the
  // running meeting locks say so.
  void visitEveryPage() {
    QWidget *dialog = openPreferences();
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), QSize(784, 502));
    QVERIFY(dialog->isModal());
    struct Page {
      const char *tab;
      const char *frame;
      const char *shot;
    };
    const Page pages[] = {{"tabAudioSetup", "audioFrame", "audio-video"},
                          {"tabConferenceSettings", "conferenceFrame", "conference-settings"},
                          {"tabScreenSharingButton", "screenSharingFrame", "screen-sharing"},
                          {"tabConnectionButton", "connectionFrame", "connection"},
                          {"tabSecurityButton", "securityFrame", "security"},
                          {"tabMyProfileButton", "profileFrame", "my-profile"},
                          {"tabAboutSettingButton", "aboutFrame", "about"}};
    const bool hostPresent = PlixConference::getInstance()->getHostParticipant() != 0;
    for (const Page &page : pages) {
      auto *tab = child<QPushButton>(dialog, page.tab);
      QVERIFY2(tab->isVisible(), page.tab);
      QTest::mouseClick(tab, Qt::LeftButton);
      QTRY_VERIFY(child<QFrame>(dialog, page.frame)->isVisible());
      const bool locked = hostPresent && (QByteArray(page.frame) == "conferenceFrame" ||
                                          QByteArray(page.frame) == "connectionFrame");
      auto *lock = child<QLabel>(dialog, "tabAccessInfoMsg");
      QCOMPARE(lock->isVisible(), locked);
      if (locked) QCOMPARE(lock->text(), QString("Settings can't be edited while meeting is active."));
      QVERIFY(saveScreenshot(dialog, kFolder, page.shot));
    }
    // Signed in without "Keep me signed in", the profile still names the user.
    QCOMPARE(child<QLabel>(dialog, "emailValue")->text(), QString(ControllerTesting::kDemoUser));
    QCOMPARE(child<QLabel>(dialog, "appVersionLbl")->text(), "Version: " + QCoreApplication::applicationVersion());
    QVERIFY(child<QPushButton>(dialog, "sendLogsButton")->isVisible());
    click(dialog, "closeButton");
    QTRY_VERIFY(!visibleWindow("PreferencesDialog"));
  }

  // Profile, share and security changes saved: the settings hold them and
  // the meeting's password went to the service.
  void changeAndSave() {
    const bool quickTour = stored("ShowQuickTourOnStart").toBool();
    QWidget *dialog = openPreferences();
    QVERIFY(dialog);
    click(dialog, "tabScreenSharingButton");
    auto *good = child<QRadioButton>(dialog, "displayGoodQualityRadioBtn");
    auto *hd = child<QRadioButton>(dialog, "displayHDQualityRadioBtn");
    tick(hd->isChecked() ? static_cast<QAbstractButton *>(good) : hd);
    const bool highDefinition = hd->isChecked();
    tick(child<QCheckBox>(dialog, "displayDisableDesktopBGChk"));
    const bool noWallpaper = child<QCheckBox>(dialog, "displayDisableDesktopBGChk")->isChecked();
    click(dialog, "tabMyProfileButton");
    tick(child<QCheckBox>(dialog, "profileShowQuickTourOnStartupChk"));
    click(dialog, "tabSecurityButton");
    auto *required = child<QCheckBox>(dialog, "requiredPasswordCheckBox");
    if (!required->isChecked()) tick(required);
    auto *password = child<QLineEdit>(dialog, "securityPasswordEdit");
    password->selectAll();
    QTest::keyClicks(password, "Road42");
    QVERIFY(child<QLabel>(dialog, "confirmationLabel")->isVisible());
    QVERIFY(saveScreenshot(dialog, kFolder, "security-pending"));
    m_control.qvstub_clearJournal();
    click(dialog, "saveButton");
    QTRY_VERIFY(!visibleWindow("PreferencesDialog"));
    QCOMPARE(stored("ScreenShareVideoQuality").toBool(), highDefinition);
    QCOMPARE(stored("DisableDesktopBackground").toBool(), noWallpaper);
    QCOMPARE(stored("ShowQuickTourOnStart").toBool(), !quickTour);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("SendMeetingConferenceSettings").size(), 1, kWaitMs);
  }

  // A change discarded with Cancel, then one left by the close button: the
  // prompt's Esc keeps it, the prompt's Cancel drops it.
  void discardChanges() {
    const bool wallpaper = stored("DisableDesktopBackground").toBool();
    QWidget *dialog = openPreferences();
    QVERIFY(dialog);
    click(dialog, "tabScreenSharingButton");
    tick(child<QCheckBox>(dialog, "displayDisableDesktopBGChk"));
    click(dialog, "cancelButton");
    QTRY_VERIFY(!visibleWindow("PreferencesDialog"));
    QCOMPARE(stored("DisableDesktopBackground").toBool(), wallpaper);

    dialog = openPreferences();
    QVERIFY(dialog);
    click(dialog, "tabScreenSharingButton");
    QCOMPARE(child<QCheckBox>(dialog, "displayDisableDesktopBGChk")->isChecked(), wallpaper);
    tick(child<QCheckBox>(dialog, "displayDisableDesktopBGChk"));
    click(dialog, "closeButton");
    AlertDialog *prompt = nullptr;
    const QString question = "You have unsaved changes. \nwould you like to save or cancel them?";
    QTRY_VERIFY((prompt = visibleAlert(question)) != nullptr);
    QVERIFY(saveScreenshot(prompt, kFolder, "unsaved-changes"));
    QTest::keyClick(prompt, Qt::Key_Escape);
    QTRY_VERIFY(!visibleAlert(question));
    QVERIFY(dialog->isVisible());
    QVERIFY(child<QPushButton>(dialog, "saveButton")->isEnabled());
    click(dialog, "closeButton");
    QTRY_VERIFY((prompt = visibleAlert(question)) != nullptr);
    QTest::mouseClick(child<QPushButton>(prompt, "cancelButton"), Qt::LeftButton);
    QTRY_VERIFY(!visibleWindow("PreferencesDialog"));
    QCOMPARE(stored("DisableDesktopBackground").toBool(), wallpaper);
  }

  // An HTTP proxy with credentials: host and port in the settings, the
  // credentials in the keyring (the password as typed), loaded again on the
  // next opening; then back to automatic detection.
  void proxyWithCredentials() {
    QWidget *dialog = openPreferences();
    QVERIFY(dialog);
    click(dialog, "tabConnectionButton");
    click(dialog, "connectionDnArrow");
    auto *types = child<QListWidget>(dialog, "connectionListWidget");
    QTRY_VERIFY(types->isVisible());
    QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, types->visualItemRect(types->item(1)).center());
    QCOMPARE(child<QPushButton>(dialog, "connectionSelect")->text(), QString("HTTP"));
    QTest::keyClicks(child<QLineEdit>(dialog, "connectionHostEdit"), "proxy.example.internal");
    QTest::keyClicks(child<QLineEdit>(dialog, "connectionPortEdit"), "3128");
    tick(child<QCheckBox>(dialog, "connectionProxyAuthenticationChk"));
    QTest::keyClicks(child<QLineEdit>(dialog, "connectionUserNameEdit"), "Road User");
    QTest::keyClicks(child<QLineEdit>(dialog, "connectionPwdEdit"), " pass word");
    QVERIFY(saveScreenshot(dialog, kFolder, "connection-http"));
    click(dialog, "saveButton");
    QTRY_VERIFY(!visibleWindow("PreferencesDialog"));
    QCOMPARE(stored("ProxyType").toInt(), 1);
    QCOMPARE(stored("ProxyHost").toString(), QString("proxy.example.internal"));
    QCOMPARE(stored("ProxyPort").toInt(), 3128);
    QString user, password;
    Utilities::getInstance()->readProxyCredentials(user, password);
    QCOMPARE(user, QString("roaduser"));
    QCOMPARE(password, QString(" pass word"));

    dialog = openPreferences();
    QVERIFY(dialog);
    click(dialog, "tabConnectionButton");
    QCOMPARE(child<QLineEdit>(dialog, "connectionPwdEdit")->text(), QString(" pass word"));
    click(dialog, "connectionDnArrow");
    types = child<QListWidget>(dialog, "connectionListWidget");
    QTRY_VERIFY(types->isVisible());
    QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, types->visualItemRect(types->item(0)).center());
    click(dialog, "saveButton");
    QTRY_VERIFY(!visibleWindow("PreferencesDialog"));
    QCOMPARE(stored("ProxyType").toInt(), 0);
    Utilities::getInstance()->readProxyCredentials(user, password);
    QVERIFY(user.isEmpty() && password.isEmpty());
  }

  // Lecture mode switched on goes to the service with the meeting's other
  // settings.
  void conferenceSettingsSaved() {
    QWidget *dialog = openPreferences();
    QVERIFY(dialog);
    click(dialog, "tabConferenceSettings");
    auto *lecture = child<QCheckBox>(dialog, "muteAllCheckBox");
    const bool wasOn = lecture->isChecked();
    tick(lecture);
    m_control.qvstub_clearJournal();
    click(dialog, "saveButton");
    QTRY_VERIFY(!visibleWindow("PreferencesDialog"));
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("SendMeetingConferenceSettings").size(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(ControllerTesting::recordShows([wasOn](const ConferenceInfo &info) {
                               return (info.conferenceSettings.flags[7] != 0) != wasOn;
                             }),
                             kWaitMs);
  }

  // While the own video runs the dialog opens over the video window and
  // locks the conference settings and the connection.
  void lockedDuringOwnVideo() {
    PlixConference *conference = PlixConference::getInstance();
    QSignalSpy cameraStarted(conference, &PlixConference::sig_cameraCaptureStartComplete);
    conference->videoStart();
    VideoDialog *window = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (window = qobject_cast<VideoDialog *>(visibleWindow("VideoDialog"))); },
                            kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(conference->isVideoActive(), kWaitMs);
    // The video counts as active before its camera has started; the next
    // test counts the camera starts from here.
    QTRY_VERIFY_WITH_TIMEOUT(!cameraStarted.isEmpty(), kWaitMs);
    QTest::mouseClick(child<QPushButton>(window, "preferencesButton"), Qt::LeftButton);
    QWidget *dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (dialog = visibleWindow("PreferencesDialog")) != nullptr; }, kWaitMs));
    QCOMPARE(dialog->parentWidget(), window);
    QVERIFY(!child<QPushButton>(dialog, "tabLogoutButton")->isVisible());
    for (const char *tab : {"tabConferenceSettings", "tabConnectionButton"}) {
      click(dialog, tab);
      QCOMPARE(child<QLabel>(dialog, "tabAccessInfoMsg")->text(),
               QString("Settings can't be edited while meeting is active."));
    }
    QVERIFY(!child<QPushButton>(dialog, "connectionSelect")->isEnabled());
    QVERIFY(saveScreenshot(dialog, kFolder, "connection-locked"));
    click(dialog, "tabScreenSharingButton");
    QVERIFY(child<QLabel>(dialog, "tabAccessInfoMsg")->isHidden());
    QVERIFY(child<QRadioButton>(dialog, "displayGoodQualityRadioBtn")->isEnabled());
    click(dialog, "closeButton");
    QTRY_VERIFY(!visibleWindow("PreferencesDialog"));
  }

  // Another camera saved while the own video runs: the save returns while
  // the engine still stops the preview's camera, whose stop may itself wait
  // for this thread (a proxy prompt). Here the engine holds the stop until
  // the save has returned, or lets it go after a while so that a save that
  // waits ends the test instead of hanging it.
  void savingAnotherCameraDuringOwnVideoReturnsAtOnce() {
    PlixConference *conference = PlixConference::getInstance();
    VideoDialog *window = qobject_cast<VideoDialog *>(visibleWindow("VideoDialog"));
    QVERIFY(window && conference->isVideoActive());
    CameraInfo cameras[2];
    qstrncpy(cameras[0].name, "Desk Camera", sizeof cameras[0].name);
    qstrncpy(cameras[0].id, "cam-desk", sizeof cameras[0].id);
    qstrncpy(cameras[1].name, "Side Camera", sizeof cameras[1].name);
    qstrncpy(cameras[1].id, "cam-side", sizeof cameras[1].id);
    m_video.qvstub_setCameraDevices(cameras, 2);
    const int captures = m_video.qvstub_cameraCaptures();
    const int starts = m_control.calls("CameraCaptureStart").size();

    QTest::mouseClick(child<QPushButton>(window, "preferencesButton"), Qt::LeftButton);
    QWidget *dialog = waitForWindow("PreferencesDialog", kWaitMs);
    QVERIFY(dialog);
    click(dialog, "tabAudioSetup");
    QTRY_VERIFY_WITH_TIMEOUT(child<QFrame>(dialog, "audioFrame")->isVisible(), kWaitMs);
    auto *list = child<QListWidget>(dialog, "cameraList");
    click(dialog, "cameraPushButton");
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible() && list->count() == 2, kWaitMs);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    // The preview runs the chosen camera beside the meeting's.
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), captures + 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("CameraCaptureStart").size(), starts + 1, kWaitMs);

    m_control.qvstub_setGate("CameraCaptureStop", 1);
    std::promise<void> saveReturned;
    std::thread letGo([this, returned = saveReturned.get_future()] {
      m_control.qvstub_waitBlocked("CameraCaptureStop", 1, kWaitMs);
      returned.wait_for(std::chrono::milliseconds(kWaitMs));
      m_control.qvstub_setGate("CameraCaptureStop", 0);
    });
    click(dialog, "saveButton");
    // The GUI thread goes on meanwhile: the stop may wait for its start's
    // completion.
    const bool stopHeldAfterSave =
        QTest::qWaitFor([this] { return m_control.qvstub_waitBlocked("CameraCaptureStop", 1, 0) != 0; }, kWaitMs);
    saveReturned.set_value();
    letGo.join();
    QVERIFY(stopHeldAfterSave);
    QCOMPARE(stored("CameraID").toString(), QString("cam-side"));
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("PreferencesDialog"), kWaitMs);
    // The preview's capture ends once the stop is let go (the meeting's
    // camera, switched to a camera this machine lacks, may end too).
    QTRY_VERIFY_WITH_TIMEOUT(m_video.qvstub_cameraCaptures() <= captures, kWaitMs);
    m_video.qvstub_setCameraDevices(nullptr, -1);
  }

  // The preferences take the place of the meeting's own conference-call
  // text, which is not modal: the text counts as read, so the service hears
  // once that the user joined, and it goes. (Last: the text replaces the
  // meeting's custom information on this side.)
  void preferencesReplaceTheConferenceCallText() {
    PlixConference *conference = PlixConference::getInstance();
    const ConferenceCallDetails details = conference->getMeetingCustomInfo();
    MeetingCustomInfo_s custom;
    custom.setting1 = details.firstSetting;
    custom.setting2 = details.secondSetting;
    custom.tollFree = details.tollFreeDisplay;
    custom.info = "Dial 555 0100, then PIN 4711";
    conference->setMeetingCustomInfo(custom);
    m_bar->displayCustomConfInfoDialog();
    QVERIFY(waitForWindow("CustomizeConfCall", kWaitMs));
    SettingsStores::open(SettingsStores::kUserStore)->setValue("MeetingNotification", 0);
    const int starts = m_control.calls("NotifyMeetingStart").size();
    const int joins = m_control.calls("NotifyParticipantJoin").size();
    m_bar->on_PreferencesButton_clicked();
    QWidget *dialog = waitForWindow("PreferencesDialog", kWaitMs);
    QVERIFY(dialog);
    QVERIFY(!visibleWindow("CustomizeConfCall"));
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("NotifyMeetingStart").size(), starts + 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("NotifyParticipantJoin").size(), joins + 1, kWaitMs);
    click(dialog, "closeButton");
    QTRY_VERIFY(!visibleWindow("PreferencesDialog"));
  }
};

QTEST_MAIN(TestHomePreferences)
#include "tst_homepreferences.moc"
