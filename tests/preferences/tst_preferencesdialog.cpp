// The preferences dialog on its own: which tabs the meeting's state offers
// and which pages it locks, pending changes with Save and Cancel on each
// page, the checks of the Connection, Security and Conference Settings
// pages, and what Save stores (settings, keyring, meeting records).

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <memory>

#include "controllertesting.h"
#include "session/plixconference.h"
#include "home/alertdialog.h"
#include "preferences/preferencesdialog.h"
#include "preferences/proxyhostcheck.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "testsupport.h"

namespace {

QVariant stored(const char *key) { return SettingsStores::open(SettingsStores::kUserStore)->value(key); }

void store(const char *key, const QVariant &value) {
  auto settings = SettingsStores::open(SettingsStores::kUserStore);
  settings->setValue(key, value);
  settings->sync();
}

enum Meeting { Outside, InMeeting, Sharing, HostPresent, OwnVideo };

PreferencesMeetingState meetingState(Meeting kind) {
  PreferencesMeetingState state;
  state.inMeeting = kind != Outside;
  state.screenShareActive = kind == Sharing;
  state.conferenceCallRunning = kind == HostPresent;
  state.videoActive = kind == OwnVideo;
  state.voipEnabled = state.inMeeting;
  state.videoAllowed = state.inMeeting;
  return state;
}

// Clicks a check box or radio button on its indicator, as a user does
// (its middle may lie beyond its text, where a click does nothing).
void tick(QAbstractButton *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

}  // namespace

class PreferencesDialogTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  PreferencesMeetingState m_state;
  std::unique_ptr<PreferencesDialog> m_dialog;

  PreferencesDialog &open(Meeting kind) {
    m_state = meetingState(kind);
    return reopen();
  }
  PreferencesDialog &reopen() {
    m_dialog.reset();
    m_dialog = std::make_unique<PreferencesDialog>(nullptr);
    m_dialog->show();
    return *m_dialog;
  }
  PreferencesForm &ui() { return *m_dialog->ui; }

  // The tab buttons shown, top to bottom, by object name.
  QStringList shownTabs() {
    QList<QPushButton *> tabs = {ui().tabAudioSetup,       ui().tabConferenceSettings, ui().tabScreenSharingButton,
                                 ui().tabConnectionButton, ui().tabSecurityButton,     ui().tabMyProfileButton,
                                 ui().tabAboutSettingButton};
    std::sort(tabs.begin(), tabs.end(), [](QPushButton *a, QPushButton *b) { return a->y() < b->y(); });
    QStringList names;
    for (QPushButton *tab : tabs)
      if (!tab->isHidden()) names << QString("%1@%2").arg(tab->objectName()).arg(tab->y());
    return names;
  }

  void typeInto(QLineEdit *edit, const QString &text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
    QCoreApplication::processEvents();
  }

  void chooseProxy(const QString &type) {
    QTest::mouseClick(ui().connectionDnArrow, Qt::LeftButton);
    const auto items = ui().connectionListWidget->findItems(type, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    m_dialog->on_connectionListWidget_itemClicked(items.first());
  }

  void clickSave() { QTest::mouseClick(ui().saveButton, Qt::LeftButton); }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    PreferencesDialog::meetingStateSource() = [this] { return m_state; };
  }

  void init() {
    Utilities::getInstance()->setDefaultPreferences();
    Utilities::getInstance()->saveProxyCredentials(QString(), QString());
  }

  void cleanup() { m_dialog.reset(); }

  // Tabs offered, the closed-up column, the first tab chosen, and the pages
  // the meeting's state locks with their message.
  void tabsAndLocks_data() {
    QTest::addColumn<int>("meeting");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("lockedPages");  // c conference, s sharing, n connection
    QTest::addColumn<QString>("lockText");
    QTest::addColumn<bool>("logoutShown");
    const QStringList all = {"tabAudioSetup@16",        "tabConferenceSettings@62", "tabScreenSharingButton@108",
                             "tabConnectionButton@154", "tabSecurityButton@200",    "tabMyProfileButton@246",
                             "tabAboutSettingButton@292"};
    QTest::newRow("outside a meeting")
        << int(Outside)
        << QStringList{"tabScreenSharingButton@16", "tabConnectionButton@62", "tabMyProfileButton@108",
                       "tabAboutSettingButton@154"}
        << "" << "" << false;
    QTest::newRow("in a meeting") << int(InMeeting) << all << "" << "" << true;
    QTest::newRow("sharing the screen") << int(Sharing) << all << "sn"
                                        << "Stop screen share before changing settings." << false;
    QTest::newRow("host present") << int(HostPresent) << all << "cn"
                                  << "Settings can't be edited while meeting is active." << false;
    QTest::newRow("own video on") << int(OwnVideo) << all << "cn"
                                  << "Settings can't be edited while meeting is active." << false;
  }
  void tabsAndLocks() {
    QFETCH(int, meeting);
    QFETCH(QStringList, tabs);
    QFETCH(QString, lockedPages);
    QFETCH(QString, lockText);
    QFETCH(bool, logoutShown);
    store("ProxyType", 1);
    store("ProxyHost", "proxy.example.com");
    store("ProxyPort", 3128);
    PreferencesDialog &dialog = open(Meeting(meeting));
    QCOMPARE(shownTabs(), tabs);
    QCOMPARE(!ui().tabLogoutButton->isHidden(), logoutShown);
    QCOMPARE(!ui().sendLogsButton->isHidden(), meeting != Outside);
    QCOMPARE(ui().tabLogoutButton->y(), meeting == Outside ? 384 - 3 * 46 : 384);
    // The first offered tab is shown.
    QCOMPARE(ui().audioFrame->isVisible(), meeting != Outside);
    QCOMPARE(ui().screenSharingFrame->isVisible(), meeting == Outside);

    struct Page {
      QChar key;
      QPushButton *tab;
      QList<QWidget *> controls;
    };
    const QList<Page> pages = {
        {'c', ui().tabConferenceSettings, {ui().myConferenceSetting, ui().muteAllCheckBox, ui().customTextEdit}},
        {'s', ui().tabScreenSharingButton, {ui().displayHDQualityRadioBtn, ui().displayDisableDesktopBGChk}},
        {'n', ui().tabConnectionButton, {ui().connectionSelect, ui().connectionDnArrow, ui().connectionHostEdit}}};
    for (const Page &page : pages) {
      if (page.tab->isHidden()) continue;
      QTest::mouseClick(page.tab, Qt::LeftButton);
      const bool locked = lockedPages.contains(page.key);
      QCOMPARE(ui().tabAccessInfoMsg->isVisible(), locked);
      if (locked) QCOMPARE(ui().tabAccessInfoMsg->text(), lockText);
      for (QWidget *control : page.controls) QCOMPARE(control->isEnabled(), !locked);
    }
    QTest::mouseClick(ui().tabMyProfileButton, Qt::LeftButton);
    QVERIFY(dialog.isProfileFrameVisible());
    QVERIFY(ui().tabAccessInfoMsg->isHidden());
  }

  // Save and Cancel on each page that stores per-user settings: a change
  // marks the page, undoing it clears the mark, Save writes and closes,
  // Cancel writes nothing and closes.
  void saveAndCancelSettings_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("save") << true;
    QTest::newRow("cancel") << false;
  }
  void saveAndCancelSettings() {
    QFETCH(bool, save);
    store("ScreenShareVideoQuality", true);
    store("DisableDesktopBackground", false);
    store("ShowQuickTourOnStart", true);
    PreferencesDialog &dialog = open(Outside);
    QSignalSpy closed(&dialog, &PreferencesWindow::sig_destroyPreferenceDialog);
    QVERIFY(!ui().saveButton->isEnabled());

    tick(ui().displayGoodQualityRadioBtn);
    QVERIFY(dialog.screenSharingChanged);
    QVERIFY(ui().saveButton->isEnabled());
    QVERIFY(ui().confirmationLabel->isVisible());
    QCOMPARE(ui().confirmationLabel->text(), QString("Do you want to Save changes or Cancel?"));
    tick(ui().displayHDQualityRadioBtn);
    QVERIFY(!dialog.screenSharingChanged);
    tick(ui().displayGoodQualityRadioBtn);
    ui().displayDisableDesktopBGChk->setChecked(true);

    QTest::mouseClick(ui().tabMyProfileButton, Qt::LeftButton);
    tick(ui().profileShowQuickTourOnStartupChk);
    QVERIFY(dialog.profileChanged);

    QCOMPARE(ui().confirmationLabel->text(), QString("Do you want to Save changes or Cancel?"));

    QTest::mouseClick(save ? ui().saveButton : ui().cancelButton, Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(stored("ScreenShareVideoQuality").toBool(), !save);
    QCOMPARE(stored("DisableDesktopBackground").toBool(), save);
    QCOMPARE(stored("ShowQuickTourOnStart").toBool(), !save);
  }

  // Closing: nothing pending closes at once; pending changes open one
  // prompt, whose Esc keeps the dialog and its changes, whose Save stores
  // them and closes, and whose Cancel closes without storing.
  void closeRequests_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("nothing pending") << "";
    QTest::newRow("prompt: Esc") << "esc";
    QTest::newRow("prompt: save") << "save";
    QTest::newRow("prompt: cancel") << "cancel";
  }
  void closeRequests() {
    QFETCH(QString, answer);
    store("DisableDesktopBackground", false);
    PreferencesDialog &dialog = open(Outside);
    QSignalSpy closed(&dialog, &PreferencesWindow::sig_destroyPreferenceDialog);
    if (!answer.isEmpty()) ui().displayDisableDesktopBGChk->setChecked(true);
    QTest::mouseClick(ui().closeButton, Qt::LeftButton);
    if (answer.isEmpty()) {
      QCOMPARE(closed.count(), 1);
      return;
    }
    QCOMPARE(dialog.findChildren<AlertDialog *>().size(), 1);
    QPointer<AlertDialog> prompt = dialog.unsavedChangesAlert;
    QVERIFY(prompt);
    QTest::keyClick(ui().closeButton, Qt::Key_Escape);  // a second request opens no second prompt
    QCOMPARE(dialog.findChildren<AlertDialog *>().size(), 1);
    if (answer == "esc") emit prompt->sig_handleEscKeyOnAlert();
    if (answer == "save") prompt->accept();
    if (answer == "cancel") prompt->reject();
    QCOMPARE(closed.count(), answer == "esc" ? 0 : 1);
    QCOMPARE(dialog.screenSharingChanged, answer != "save");
    QCOMPARE(stored("DisableDesktopBackground").toBool(), answer == "save");
    QVERIFY(!dialog.unsavedChangesAlert);
  }

  // The host check of Save, with the port 8080.
  // Which rows of the Audio & Video Setup page an account's meeting offers,
  // the same when the page is opened, left and chosen again.
  void audioVideoRowsFollowTheAccount_data() {
    QTest::addColumn<bool>("voip");
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("background");
    QTest::newRow("audio and video") << true << true << true;
    QTest::newRow("audio only") << true << false << true;
    QTest::newRow("video only") << false << true << true;
    QTest::newRow("video without background replacement") << false << true << false;
    QTest::newRow("neither") << false << false << true;
  }
  void audioVideoRowsFollowTheAccount() {
    QFETCH(bool, voip);
    QFETCH(bool, video);
    QFETCH(bool, background);
    m_state = meetingState(InMeeting);
    m_state.voipEnabled = voip;
    m_state.videoAllowed = video;
    m_state.backgroundReplacementAvailable = background;
    reopen();
    for (int pass = 0; pass < 2; ++pass) {
      QCOMPARE(!ui().tabAudioSetup->isHidden(), voip || video);
      QCOMPARE(ui().audioFrame->isVisible(), voip || video);
      if (!(voip || video)) break;
      for (QWidget *audio : std::initializer_list<QWidget *>{ui().microphonePushButton, ui().downArrowMic,
                                                              ui().speakerPushButton, ui().downArrowSpk,
                                                              ui().playButton, ui().microphoneLevel})
        QCOMPARE(audio->isVisible(), voip);
      QCOMPARE(ui().microphonePushButton->isEnabled(), voip);
      QCOMPARE(ui().speakerPushButton->isEnabled(), voip);
      for (QWidget *camera : std::initializer_list<QWidget *>{ui().cameraPushButton, ui().downloadArrowCamera,
                                                               ui().cameraPreviewFrame, ui().cameraStaticLabel})
        QCOMPARE(camera->isVisible(), video);
      QCOMPARE(ui().cameraPushButton->isEnabled(), video);
      QCOMPARE(ui().bgrpFrame->isVisible(), video && background);
      QCOMPARE(ui().customBackgroundLabel->isVisible(), video && background);
      QVERIFY(ui().rememberAVSetting->isVisible());
      // Without computer audio the camera rows take the audio rows' place.
      QCOMPARE(ui().cameraPushButton->y(), voip ? 170 : 30);
      QCOMPARE(ui().rememberAVSetting->y(), voip ? 250 : 110);
      QCOMPARE(ui().tabAudioSetup->toolTip(), voip ? QString("Audio & Video Setup") : QString("Video Setup"));
      QTest::mouseClick(ui().tabMyProfileButton, Qt::LeftButton);
      QVERIFY(!ui().audioFrame->isVisible());
      QTest::mouseClick(ui().tabAudioSetup, Qt::LeftButton);
    }
  }

  // Computer audio gone under the open dialog of an account without video:
  // its Audio & Video Setup tab and page go, the column closes up, and the
  // first tab left is shown; back, the tab takes its slot again.
  void computerAudioLostWithoutVideo() {
    m_state = meetingState(InMeeting);
    m_state.videoAllowed = false;
    reopen();
    QVERIFY(ui().audioFrame->isVisible());
    QVERIFY(!PlixConference::getInstance()->isVoipEnabled());  // the controller has no meeting here
    m_dialog->updateAudioVideoSetupLayout();
    QVERIFY(ui().tabAudioSetup->isHidden());
    QVERIFY(!ui().audioFrame->isVisible());
    QVERIFY(ui().conferenceFrame->isVisible());
    QCOMPARE(shownTabs(), QStringList({"tabConferenceSettings@16", "tabScreenSharingButton@62",
                                       "tabConnectionButton@108", "tabSecurityButton@154", "tabMyProfileButton@200",
                                       "tabAboutSettingButton@246"}));
    QCOMPARE(ui().tabLogoutButton->y(), 384 - 46);
    m_dialog->updateAudioVideoSetupLayout();  // again: nothing moves further
    QCOMPARE(ui().tabLogoutButton->y(), 384 - 46);
    QCOMPARE(ui().tabConferenceSettings->y(), 16);
  }

  // Outside a meeting the dialog leaves the meeting's devices alone, also
  // for an account that may send video: the camera the meeting sends stays.
  void devicesLeftAloneOutsideAMeeting() {
    const QList<CameraInfo> cameras = PlixConference::getInstance()->getCameraList();
    QVERIFY(!cameras.isEmpty());
    store("CameraID", QString::fromUtf8(cameras.first().id));
    store("StreamingCameraID", "another-camera");
    m_state = meetingState(Outside);
    m_state.videoAllowed = true;
    reopen();
    QCOMPARE(stored("StreamingCameraID").toString(), QString("another-camera"));
  }

  // Only the fields take the keyboard: the five line edits, the conference
  // text and the speaker list; the camera preview and the background strip
  // do not. (A widget with a focus proxy hands the focus on to it.)
  void onlyTheFieldsTakeTheKeyboard() {
    open(InMeeting);
    const QList<QWidget *> fields = {ui().connectionHostEdit, ui().connectionPortEdit, ui().connectionUserNameEdit,
                                     ui().connectionPwdEdit,  ui().securityPasswordEdit, ui().customTextEdit,
                                     ui().speakerList};
    QStringList others;
    for (QWidget *widget : m_dialog->findChildren<QWidget *>()) {
      QWidget *taker = widget;
      while (taker->focusProxy()) taker = taker->focusProxy();
      if (taker->focusPolicy() == Qt::NoFocus || fields.contains(taker)) continue;
      if (std::any_of(fields.begin(), fields.end(), [&](QWidget *field) { return field->isAncestorOf(taker); }))
        continue;
      others << QString("%1 (%2)").arg(taker->objectName(), taker->metaObject()->className());
    }
    QVERIFY2(others.isEmpty(), qPrintable(others.join(", ")));
  }

  // A dialog destroyed while shown, with the keyboard focus in the proxy
  // password field: the field ends its editing as the window goes, and no
  // slot of the half-destroyed dialog answers it.
  void destroyedWithTheFocusInAFieldRunsNoSlot() {
    open(Outside);
    QTest::mouseClick(ui().tabConnectionButton, Qt::LeftButton);
    chooseProxy("HTTP");
    tick(ui().connectionProxyAuthenticationChk);
    QLineEdit *password = ui().connectionPwdEdit;
    QLabel *capsLock = ui().connectionCapsLockLbl;
    const TestSupport::TeardownWitness witness =
        TestSupport::destroyWithFocusIn(m_dialog.release(), password, capsLock);
    QVERIFY(witness.fieldFinished);
    QVERIFY(witness.markUntouched);
  }

  void proxyHost_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("three labels") << "proxy.example.com" << true;
    QTest::newRow("single label") << "proxy" << true;
    QTest::newRow("long top-level label") << "proxy.example.internal" << true;
    QTest::newRow("scheme") << "socks5://gate.example.org" << true;
    QTest::newRow("IPv4") << "192.168.10.1" << true;
    QTest::newRow("IPv6") << "2001:db8::1" << true;
    QTest::newRow("IPv6 in brackets") << "[::1]" << true;
    QTest::newRow("IPv4 out of range") << "192.168.10.256" << false;
    QTest::newRow("three numbers") << "10.1.1" << false;
    QTest::newRow("empty label") << "proxy..example.com" << false;
    QTest::newRow("trailing dot") << "proxy.example." << false;
    QTest::newRow("bad character") << "proxy$.example.com" << false;
    QTest::newRow("bad IPv6") << "2001:db8:::1" << false;
  }
  void proxyHost() {
    QFETCH(QString, host);
    QFETCH(bool, accepted);
    QCOMPARE(ProxyHostCheck::isValidProxyHost(host), accepted);
    open(Outside);
    QSignalSpy updated(m_dialog.get(), &PreferencesWindow::sig_updateConnectionSettings);
    QTest::mouseClick(ui().tabConnectionButton, Qt::LeftButton);
    chooseProxy("HTTP");
    typeInto(ui().connectionHostEdit, host);
    typeInto(ui().connectionPortEdit, "8080");
    clickSave();
    QCOMPARE(updated.count(), accepted ? 1 : 0);
    QCOMPARE(stored("ProxyType").toInt(), accepted ? 1 : 0);
    QCOMPARE(stored("ProxyHost").toString(), accepted ? host : QString());
    if (!accepted) {
      QCOMPARE(ui().errorBannerLbl->text(), QString("Invalid Host Name."));
      QVERIFY(m_dialog->hostError);
      QCOMPARE(ui().confirmationLabel->text(),
               QString("Connection Tab has validation error.\n Please fix the issue and try again or cancel."));
    }
  }

  // Checks while typing: what stays in the field and the message shown.
  void proxyTyping_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");
    const QString portMessage = "Invalid Port Number [Range 1 to 65535]. ";
    const QString longHost = "Host Name maximum character limit exceeded [max 255 char].";
    QTest::newRow("space in host") << "host" << "a " << "a" << "Invalid Host Name.";
    QTest::newRow("letter in port") << "port" << "80a" << "80" << portMessage;
    QTest::newRow("port 0") << "port" << "0" << "" << portMessage;
    QTest::newRow("port 65536") << "port" << "65536" << "6553" << portMessage;
    QTest::newRow("port 65535") << "port" << "65535" << "65535" << "";
    QTest::newRow("256 host characters stay") << "host" << QString(256, 'h') << QString(256, 'h') << longHost;
    QTest::newRow("257th host character goes") << "host" << QString(257, 'h') << QString(256, 'h') << longHost;
  }
  void proxyTyping() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, message);
    open(Outside);
    QTest::mouseClick(ui().tabConnectionButton, Qt::LeftButton);
    chooseProxy("SOCKS");
    QLineEdit *edit = field == "host" ? ui().connectionHostEdit : ui().connectionPortEdit;
    typeInto(edit, typed);
    QCOMPARE(edit->text(), kept);
    QCOMPARE(m_dialog->connectionErrorText, message);
    QCOMPARE(ui().errorFrame->isVisible(), !message.isEmpty());
  }

  void proxyLongPastes_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");
    const QString portMessage = "Invalid Port Number [Range 1 to 65535]. ";
    const QString longHost = "Host Name maximum character limit exceeded [max 255 char].";
    for (int length : {400, 20000, 32767}) {
      QTest::addRow("%d host characters", length)
          << "host" << "" << QString(length, 'h') << QString(256, 'h') << longHost;
      QTest::addRow("%d host characters with a blank", length)
          << "host" << "" << "proxy " + QString(length - 6, 'h') << "proxy" << "Invalid Host Name.";
      QTest::addRow("%d port digits", length) << "port" << "" << QString(length, '7') << "7777" << portMessage;
      QTest::addRow("%d port letters", length) << "port" << "80" << QString(length, 'p') << "80" << portMessage;
    }
  }

  // A long paste into the proxy's host or port keeps what the field keeps,
  // with its message, in one more change of the text.
  void proxyLongPastes() {
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(QString, message);
    open(Outside);
    QTest::mouseClick(ui().tabConnectionButton, Qt::LeftButton);
    chooseProxy("HTTP");
    QLineEdit *edit = field == "host" ? ui().connectionHostEdit : ui().connectionPortEdit;
    typeInto(edit, start);
    QSignalSpy changes(edit, &QLineEdit::textChanged);
    QApplication::clipboard()->setText(pasted);
    edit->paste();
    QCOMPARE(edit->text(), kept);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(m_dialog->connectionErrorText, message);
  }

  // The credentials: the user name in lower case without spaces, the
  // password exactly as typed, both in the keyring; refusals store nothing.
  void proxyCredentials_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("storedUser");
    QTest::addColumn<QString>("message");
    QTest::newRow("stored") << "Proxy User" << " pass word!" << "proxyuser" << "";
    QTest::newRow("at sign") << "user@example" << "secret" << "" << "Invalid Username and/or Password";
    QTest::newRow("21-character password") << "user" << QString(21, 'p') << ""
                                           << "Password maximum character limit exceeded [max 20 char]. ";
    QTest::newRow("no password") << "user" << "" << "" << "Username and/or Password cannot be Empty";
  }
  void proxyCredentials() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, storedUser);
    QFETCH(QString, message);
    open(Outside);
    QTest::mouseClick(ui().tabConnectionButton, Qt::LeftButton);
    chooseProxy("HTTP");
    typeInto(ui().connectionHostEdit, "proxy.example.com");
    typeInto(ui().connectionPortEdit, "3128");
    tick(ui().connectionProxyAuthenticationChk);
    QVERIFY(ui().connectionUserNameEdit->isEnabled());
    typeInto(ui().connectionUserNameEdit, user);
    typeInto(ui().connectionPwdEdit, password);
    clickSave();
    QCOMPARE(m_dialog->connectionErrorText, message);
    QString readUser, readPassword;
    Utilities::getInstance()->readProxyCredentials(readUser, readPassword);
    QCOMPARE(readUser, storedUser);
    QCOMPARE(readPassword, message.isEmpty() ? password : QString());
    QVERIFY(stored("ProxyPassword").toString().isEmpty());  // never in the settings
    if (!message.isEmpty()) return;
    // Loaded again with the credentials; back to automatic detection
    // empties and clears everything.
    PreferencesDialog &dialog = reopen();
    QCOMPARE(ui().connectionSelect->text(), QString("HTTP"));
    QVERIFY(ui().connectionProxyAuthenticationChk->isChecked());
    QCOMPARE(ui().connectionPwdEdit->text(), password);
    QTest::mouseClick(ui().tabConnectionButton, Qt::LeftButton);
    chooseProxy("Automatic Proxy Detection");
    QVERIFY(!ui().connectionHostEdit->isEnabled());
    QVERIFY(dialog.connectionChanged);
    clickSave();
    QCOMPARE(stored("ProxyType").toInt(), 0);
    QCOMPARE(stored("ProxyPort").toInt(), 0);
    Utilities::getInstance()->readProxyCredentials(readUser, readPassword);
    QVERIFY(readUser.isEmpty() && readPassword.isEmpty());
  }

  // The meeting password: the checks while typing, the rules of Save, and
  // what Save puts into the meeting's record.
  void meetingPassword_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("typingMessage");
    QTest::addColumn<QString>("saveMessage");
    const QString rule = "Incorrect Password [4-12 characters and alphanumeric values only]";
    const QString longer = "Password maximum character limit exceeded [max 12 char].";
    QTest::newRow("accepted") << "Secret42" << "Secret42" << "" << "";
    QTest::newRow("3 characters") << "abc" << "abc" << "" << rule;
    QTest::newRow("13 characters") << "abcdefghijklm" << "abcdefghijklm" << longer << rule;
    QTest::newRow("14th character goes") << "abcdefghijklmn" << "abcdefghijklm" << longer << rule;
    QTest::newRow("punctuation") << "abc!de" << "abc!de" << rule << rule;
    QTest::newRow("space") << "abc de" << "abc de" << rule << rule;
  }
  void meetingPassword() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, typingMessage);
    QFETCH(QString, saveMessage);
    PreferencesDialog &dialog = open(InMeeting);
    QSignalSpy closed(&dialog, &PreferencesWindow::sig_destroyPreferenceDialog);
    QTest::mouseClick(ui().tabSecurityButton, Qt::LeftButton);
    tick(ui().requiredPasswordCheckBox);
    QVERIFY(ui().securityVisibilityButton->isVisible());
    typeInto(ui().securityPasswordEdit, typed);
    QTest::qWait(10);  // the queued second run of the check
    QCOMPARE(ui().securityPasswordEdit->text(), kept);
    QCOMPARE(dialog.securityErrorText, typingMessage);
    QVERIFY(dialog.securityChanged);
    clickSave();
    QCOMPARE(dialog.securityErrorText, saveMessage);
    QCOMPARE(closed.count(), saveMessage.isEmpty() ? 1 : 0);
    QCOMPARE(dialog.meetingCustomInfo.password, saveMessage.isEmpty() ? kept.toLower() : QString());
    QCOMPARE(dialog.meetingCustomInfo.passwordFlag, saveMessage.isEmpty() ? 1 : 0);
  }

  // Two pages failing: the summary names both, in a smaller font. Save
  // runs the areas in order: the audio devices before the failing
  // Connection page are saved, the areas after it keep their pending mark.
  void validationSummary() {
    PreferencesDialog &dialog = open(InMeeting);
    ui().microphonePushButton->setText("Road Microphone");
    dialog.audioChanged = true;
    QTest::mouseClick(ui().tabConnectionButton, Qt::LeftButton);
    chooseProxy("HTTP");
    QTest::mouseClick(ui().tabSecurityButton, Qt::LeftButton);
    tick(ui().requiredPasswordCheckBox);
    typeInto(ui().securityPasswordEdit, "ab");
    QTest::mouseClick(ui().tabMyProfileButton, Qt::LeftButton);
    tick(ui().profileHighDPIScaleChk);
    clickSave();
    QCOMPARE(dialog.connectionErrorText, QString("Host and/or Port cannot be Empty"));
    QVERIFY(!dialog.audioChanged);
    QCOMPARE(SettingsStores::open(SettingsStores::kUserStore)->value("MicDevName").toString(),
             QString("Road Microphone"));
    QVERIFY(dialog.connectionChanged && dialog.profileChanged && dialog.securityChanged);
    QVERIFY(ui().errorFrame->isHidden());  // the failing page is not the one shown
    dialog.securityErrorText = "Password cannot be empty";
    dialog.updateSaveState();
    QCOMPARE(ui().confirmationLabel->text(),
             QString("Security Tab, Connection Tab have validation errors.\n Please fix the issues and try again "
                     "or cancel."));
    QCOMPARE(ui().confirmationLabel->font().pixelSize(), 12);
    QTest::mouseClick(ui().tabConnectionButton, Qt::LeftButton);
    QCOMPARE(ui().errorBannerLbl->text(), QString("Host and/or Port cannot be Empty"));
  }

  // The conference settings: loaded from the meeting's records, the
  // service text shown as plain text and checked at Save, and the records
  // Save writes.
  void conferenceServiceText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString tooLong = "Conference Details maximum characters/new-lines limit exceeded";
    QTest::newRow("plain") << "Dial 555 0100, code 1234#" << "";
    QTest::newRow("markup") << "Call <b>now</b>" << "In Customize Service Detail HTML/XML injection is not allowed";
    QTest::newRow("blank") << "  \n " << "Conference Details cannot be empty";
    QTest::newRow("266 on one line") << QString(266, 'x') << "";
    QTest::newRow("267 on one line") << QString(267, 'x') << tooLong;
    QTest::newRow("278 with a line feed") << QString(138, 'x') + "\n" + QString(138, 'x') << "";
    QTest::newRow("280 with a line feed") << QString(139, 'x') + "\n" + QString(139, 'x') << tooLong;
    QTest::newRow("eight lines") << QString("a\nb\nc\nd\ne\nf\ng\nh") << tooLong;
  }
  void conferenceServiceText() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    m_state = meetingState(InMeeting);
    m_state.meetingCustomInfo.customInfo = "<i>Old</i> service";
    PreferencesDialog &dialog = reopen();
    QTest::mouseClick(ui().tabConferenceSettings, Qt::LeftButton);
    QVERIFY(ui().customConferenceSettings->isChecked());
    QVERIFY(ui().customizeConferenceFrame->isVisible());
    QCOMPARE(ui().customTextEdit->toPlainText(), QString("<i>Old</i> service"));
    QCOMPARE(ui().chatToHostOnlyCheckBox->pos(), QPoint(30, 170));
    ui().customTextEdit->setPlainText(text);
    QVERIFY(dialog.conferenceSettingsChanged);
    clickSave();
    QCOMPARE(dialog.conferenceSettingsErrorText, message);
    QCOMPARE(dialog.meetingCustomInfo.customInfo, message.isEmpty() ? text : QString("<i>Old</i> service"));
  }

  void conferenceOptions() {
    m_state = meetingState(InMeeting);
    m_state.conferenceSettings.value = 0;  // nobody's name is requested
    m_state.conferenceSettings.flags[0] = 1;  // entry tone
    m_state.conferenceSettings.flags[6] = 1;  // call starts with the host
    m_state.meetingCustomInfo.firstSetting = 1;
    PreferencesDialog &dialog = reopen();
    QTest::mouseClick(ui().tabConferenceSettings, Qt::LeftButton);
    QVERIFY(ui().myConferenceSetting->isChecked());
    QVERIFY(ui().noneRequestCheckBox->isChecked());
    QVERIFY(ui().audioToneCheckBox->isChecked());
    QVERIFY(ui().silenceExit->isChecked());
    QVERIFY(ui().callStartHostJoin->isChecked());
    QVERIFY(ui().chatToHostOnlyCheckBox->isChecked());
    QVERIFY(!ui().namesHostExit->isEnabled());
    QVERIFY(!dialog.conferenceSettingsChanged);

    // Announcing names asks for names; undoing every change clears the mark.
    tick(ui().namesAllCheckBox);
    QVERIFY(ui().nameRequestCheckBox->isChecked());
    QVERIFY(ui().namesHostExit->isChecked() && ui().namesHostExit->isEnabled());
    QVERIFY(dialog.conferenceSettingsChanged);
    tick(ui().noneRequestCheckBox);
    QVERIFY(ui().audioToneCheckBox->isChecked() && ui().silenceExit->isChecked());
    QVERIFY(!dialog.conferenceSettingsChanged);

    tick(ui().nameCompanyRequestCheckBox);
    tick(ui().namesAllExit);
    tick(ui().callStartWhencallJoins);
    tick(ui().muteAllCheckBox);
    clickSave();
    QVERIFY(!dialog.conferenceSettingsChanged);
    const ConferencePreference &saved = dialog.conferenceSettings;
    QCOMPARE(saved.value, 2);
    const QList<int> flags = {saved.flags[0], saved.flags[1], saved.flags[2], saved.flags[3],
                              saved.flags[4], saved.flags[5], saved.flags[6], saved.flags[7]};
    QCOMPARE(flags, (QList<int>{0, 1, 0, 0, 0, 1, 0, 1}));  // names to host on entry, names to all on exit
  }

  // The round close button stands in the pages' top right corner and is
  // what the pointer meets there on every page.
  void closeButtonAbovePages() {
    PreferencesDialog &dialog = open(InMeeting);
    const QPoint corner = ui().closeButton->geometry().center();
    for (QPushButton *tab : {ui().tabAudioSetup, ui().tabConferenceSettings, ui().tabScreenSharingButton,
                             ui().tabConnectionButton, ui().tabSecurityButton, ui().tabMyProfileButton,
                             ui().tabAboutSettingButton}) {
      QTest::mouseClick(tab, Qt::LeftButton);
      QCOMPARE(dialog.childAt(corner), static_cast<QWidget *>(ui().closeButton));
    }
  }

  // The dialog's picture buttons under the pointer show their hover
  // picture, and held down (the pointer over them) their pressed picture:
  // each drawn as the same button showing that picture in every state.
  void picturesUnderThePointer_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("press");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("others");  // the button's other pictures
    const QStringList save = {"save_pref.png", "save_pressed.png", "save_pref_hover.png"};
    const QStringList cancel = {"cancel.png", "cancel_pressed.png", "cancel_hover.png"};
    const QStringList close = {"ic_circle_close.png", "ic_circle_close_press.png", "ic_circle_close_hover.png"};
    const QStringList tab = {"tab_my_profile.png", "tab_my_profile_active.png", "tab_my_profile_hover.png"};
    const QStringList logout = {"tab_log_out.png", "tab_log_out_active.png", "tab_log_out_hover.png"};
    const QStringList logs = {"bt_submit_log.png", "bt_submit_log_hover.png", "bt_submit_log_press.png"};
    const QStringList play = {"ic_play_test_dark.png", "ic_play_test_dark_press.png", "ic_play_test_dark_hover.png"};
    QTest::newRow("Save pressed") << "saveButton" << true << save.at(1) << save;
    QTest::newRow("Save hovered") << "saveButton" << false << save.at(2) << save;
    QTest::newRow("Cancel pressed") << "cancelButton" << true << cancel.at(1) << cancel;
    QTest::newRow("close pressed") << "closeButton" << true << close.at(1) << close;
    QTest::newRow("tab pressed") << "tabMyProfileButton" << true << tab.at(1) << tab;
    QTest::newRow("tab hovered") << "tabMyProfileButton" << false << tab.at(2) << tab;
    QTest::newRow("Logout pressed") << "tabLogoutButton" << true << logout.at(1) << logout;
    QTest::newRow("Submit Log pressed") << "sendLogsButton" << true << logs.at(1) << logs;
    QTest::newRow("Play pressed") << "playButton" << true << play.at(1) << play;
  }
  void picturesUnderThePointer() {
    QFETCH(QString, button);
    QFETCH(bool, press);
    QFETCH(QString, shown);
    QFETCH(QStringList, others);
    // The pointer waits in the screen's far corner, off the dialog, which
    // stands in the opposite corner wholly on the screen.
    const QPoint away = QGuiApplication::primaryScreen()->geometry().bottomRight();
    QCursor::setPos(away);
    // Saved devices, not looked for again while the case runs: Play stays usable.
    store("MicDevName", "Road Microphone");
    store("SpkDevName", "Road Speaker");
    const int checkMs = Timings::instance().preferencesDeviceCheckMs;
    const auto restore = qScopeGuard([checkMs] { Timings::instance().preferencesDeviceCheckMs = checkMs; });
    Timings::instance().preferencesDeviceCheckMs = 24 * 3600 * 1000;
    PreferencesDialog &dialog = open(InMeeting);
    dialog.move(0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (button == "saveButton") dialog.showPendingLook();
    if (button == "sendLogsButton") QTest::mouseClick(ui().tabAboutSettingButton, Qt::LeftButton);
    auto *target = dialog.findChild<QPushButton *>(button);
    QVERIFY(target && target->isVisible() && target->isEnabled());
    QCursor::setPos(target->mapToGlobal(target->rect().center()));
    QTRY_VERIFY(target->underMouse());
    QString alone = target->styleSheet();
    for (const QString &other : others) alone.replace(other, shown);
    QPushButton reference(target->parentWidget());
    reference.setFlat(true);
    reference.setStyleSheet(alone);
    reference.setGeometry(target->geometry());
    target->setDown(press);
    QCOMPARE(target->grab().toImage(), reference.grab().toImage());
    target->setDown(false);
    QCursor::setPos(away);
  }

  // My Profile's separators: the first a 2 px line, the second a 1 px line
  // in a band of the same height.
  void profileSeparators() {
    open(InMeeting);
    QTest::mouseClick(ui().tabMyProfileButton, Qt::LeftButton);
    const QColor line(219, 216, 227);
    for (QFrame *separator : {ui().line, ui().line_2}) {
      QCOMPARE(separator->geometry().height(), 2);
      const QImage picture = separator->grab().toImage();
      QCOMPARE(picture.pixelColor(picture.width() / 2, 0), line);
      QCOMPARE(picture.pixelColor(picture.width() / 2, 1), separator == ui().line ? line : QColor(Qt::white));
    }
  }

  // Caps Lock shows and hides the hint of a password field that is in use;
  // a release on the background closes an open drop-down.
  void keysAndMouse() {
    open(InMeeting);
    QTest::mouseClick(ui().tabSecurityButton, Qt::LeftButton);
    QTest::keyClick(m_dialog.get(), Qt::Key_CapsLock);
    QVERIFY(ui().capsLockSecurity->isHidden());
    tick(ui().requiredPasswordCheckBox);
    QTest::keyClick(m_dialog.get(), Qt::Key_CapsLock);
    QVERIFY(ui().capsLockSecurity->isVisible());
    QTest::keyClick(m_dialog.get(), Qt::Key_CapsLock);
    QVERIFY(ui().capsLockSecurity->isHidden());

    QTest::mouseClick(ui().tabConnectionButton, Qt::LeftButton);
    QTest::mouseClick(ui().connectionDnArrow, Qt::LeftButton);
    QVERIFY(ui().connectionListWidget->isVisible());
    QTest::mouseClick(m_dialog.get(), Qt::LeftButton, Qt::NoModifier, QPoint(90, 470));
    QVERIFY(ui().connectionListWidget->isHidden());
  }
};

QTEST_MAIN(PreferencesDialogTest)
#include "tst_preferencesdialog.moc"
