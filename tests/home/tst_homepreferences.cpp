// The preferences road through the real windows under Xvfb, against the
// engine's simulated service: the user signs in and enters the meeting,
// opens Preferences from the bar, visits every page (screenshots of each),
// finds the pages the running meeting locks, changes and saves the profile,
// share and security pages (read back from the settings and from what the
// service received), changes and discards, and closes with the
// unsaved-changes prompt.

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "controllertesting.h"
#include "enginecontrol.h"
#include "home/alertdialog.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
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
  std::unique_ptr<TestHomeBar> m_bar;

  // Opens the dialog from the bar's button as a user does.
  QWidget *openPreferences() {
    QTest::mouseClick(child<QPushButton>(m_bar.get(), "PreferencesButton"), Qt::LeftButton);
    QWidget *dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = visibleWindow("PreferencesDialog")) != nullptr; }, kWaitMs))
      return nullptr;
    QTest::qWaitForWindowExposed(dialog);
    return dialog;
  }

  void click(QWidget *dialog, const char *button) {
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
  }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    m_control.qvstub_reset();
    Timings::instance().homeFirstScreenDelayMs = 0;
    SharedDialogServices::useProgramServices();
    PreferencesDialog::registerWithHomeWindow();
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QWidget *signIn = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (signIn = visibleWindow("Loginscreen")) != nullptr; }, kWaitMs));
    QTest::keyClicks(child<QLineEdit>(signIn, "userNameEdit"), ControllerTesting::kDemoUser);
    QTest::keyClicks(child<QLineEdit>(signIn, "passwordEdit"), ControllerTesting::kDemoPassword);
    QTest::keyClick(child<QLineEdit>(signIn, "passwordEdit"), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!child<QLabel>(m_bar.get(), "MeetingID")->text().isEmpty(), kWaitMs);
    QWidget *tour = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (tour = visibleWindow("QuickTourDialog")) != nullptr; }, kWaitMs));
    QTest::mouseClick(child<QPushButton>(tour, "closeButton"), Qt::LeftButton);
    QWidget *audioChoice = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (audioChoice = visibleWindow("VoiceConnection")) != nullptr; }, kWaitMs));
    QTest::mouseClick(child<QPushButton>(audioChoice, "joinWithoutAudio"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWaitMs);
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
};

QTEST_MAIN(TestHomePreferences)
#include "tst_homepreferences.moc"
