// The remote presenter's road under Xvfb, as a viewer in a browser asks this
// computer to present: the launch URL opens the picker, which names the
// viewer; the user picks the screen and confirms; the share starts with its
// bar, border and tray icon, the viewer's side gets frames and each step's
// message; the viewer takes remote control (the banner names the viewer)
// and gives it back; the hide hot key's state reaches the share; the window
// stays minimised; locking the session stops the share; the tray menu's
// Exit leaves the viewer's conference and quits. Screenshots of the picker,
// the bar, the border, the banner and the tray menu go to the artifacts.

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QtTest>

#include <memory>

#include "fakenetworkmanager.h"
#include "hometesting.h"
#include "remotepresentertesting.h"
#include "screensharecontrol.h"
#include "session/plixconference.h"
#include "sharingwindows/remotesharingprogressdialog.h"
#include "sharingwindows/screensharedialog.h"
#include "sharingwindows/sharingoptionsdialog.h"

using namespace RemotePresenterTesting;
using HomeTesting::saveScreenshot;

namespace {

const char kArtifacts[] = "remotepresenter";

}  // namespace

class TestRemotePresenterRoad : public QObject {
  Q_OBJECT

  EngineControl m_control;
  ScreenShareControl m_share;
  FakeLogind m_logind;
  std::unique_ptr<BrowserViewer> m_viewer;
  QPointer<TestMainWindow> m_window;

  // Opens the tray icon's menu where the user right-clicked the icon.
  QMenu *openTrayMenu() {
    QMenu *menu = m_window->trayIcon()->contextMenu();
    menu->popup(QGuiApplication::primaryScreen()->geometry().center());
    if (!QTest::qWaitForWindowExposed(menu)) return nullptr;
    return menu;
  }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_share.resolve(m_control.library()));
    m_share.qvstub_setScreenSharePattern(0);
    QCoreApplication::setApplicationVersion("10.0.120");
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_logind.start());
    m_viewer = std::make_unique<BrowserViewer>(m_control);
    QVERIFY(m_viewer->join());
  }

  void cleanupTestCase() {
    delete m_window;
    m_viewer.reset();
  }

  void road() {
    // The launch: nothing on screen but the picker, which names the viewer.
    m_window = launch(launchUrl(ControllerTesting::kDemoMeetingId, m_viewer->id()));
    QVERIFY(m_window);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->sharePicker() && m_window->sharePicker()->isVisible(), kWaitMs);
    SharingOptionsDialog *picker = m_window->sharePicker();
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    QVERIFY(m_window->isHidden());
    QCOMPARE(picker->findChild<QLabel *>("audienceLabel")->text(), QString("Seen by: Vera Viewer"));
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->received(), QStringList({"STATUS|APPLICATION_LAUNCH"}), kWaitMs);
    QCOMPARE(m_share.qvstub_screenShareHandle(), 0);

    // The user picks the screen and confirms.
    QVERIFY(pickTile(picker, "Screen 1"));
    QVERIFY(saveScreenshot(picker, kArtifacts, "picker"));
    QTest::mouseClick(picker->findChild<QPushButton *>("shareButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_share.qvstub_screenShareFrames() > 0, kWaitMs);
    QVERIFY(m_share.qvstub_screenShareSending());
    QTRY_VERIFY_WITH_TIMEOUT(m_viewer->hasReceived("STATUS|SCREEN_SHARE_STARTED"), kWaitMs);
    const QStringList told = m_viewer->received();
    QCOMPARE(told.size(), 3);
    QVERIFY(QRegularExpression("^STATUS\\|ADD_USER:\\d+$").match(told.at(1)).hasMatch());
    QVERIFY(!m_window->sharePicker());

    QTRY_VERIFY_WITH_TIMEOUT(m_window->sharingBar() && m_window->sharingBar()->isVisible(), kWaitMs);
    QVERIFY(QTest::qWaitForWindowExposed(m_window->sharingBar()));
    QCOMPARE(m_window->sharingBar()->findChild<QLabel *>("screenSharingText")->text(),
             QString("SCREEN SHARING ON"));
    QVERIFY(saveScreenshot(m_window->sharingBar(), kArtifacts, "sharing-bar"));
    QWidget *border = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((border = visibleNamed("shareBorderFrame")) != nullptr, kWaitMs);
    QTRY_COMPARE(border->geometry(), QGuiApplication::primaryScreen()->geometry());
    QVERIFY(saveScreenshot(border, kArtifacts, "border"));

    // The tray icon and its menu.
    QVERIFY(m_window->trayIcon());
    QVERIFY(m_window->trayIcon()->isVisible());
    QCOMPARE(m_window->trayIcon()->toolTip(), QString("Plix Conference"));
    QMenu *menu = openTrayMenu();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QString("Exit"));
    QVERIFY(saveScreenshot(menu, kArtifacts, "tray-menu"));
    menu->hide();

    // The viewer takes remote control: the banner names the viewer.
    QVERIFY(viewerStartsControl());
    QVERIFY(m_viewer->send("REMOTE_CONTROL_START"));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->remoteControlBanner() && m_window->remoteControlBanner()->isVisible(),
                             kWaitMs);
    QVERIFY(QTest::qWaitForWindowExposed(m_window->remoteControlBanner()));
    QVERIFY(m_window->remoteControlBanner()->findChild<QLabel *>("ipAddress")->text().startsWith("Vera Viewer"));
    QVERIFY(saveScreenshot(m_window->remoteControlBanner(), kArtifacts, "remote-control-banner"));
    QVERIFY(m_viewer->send("REMOTE_CONTROL_STOP"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->remoteControlBanner(), kWaitMs);

    // The hide hot key's state reaches the share; the window stays minimised.
    m_window->setAppHideState(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareAppHideState(), 1, kWaitMs);
    m_window->setAppHideState(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareAppHideState(), 0, kWaitMs);
    m_window->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isMinimized(), kWaitMs);
    m_window->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isMinimized(), kWaitMs);

    // Locking the session stops the share and tells the viewer; the bar
    // shows the share paused.
    m_logind.lockSession(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_viewer->hasReceived("STATUS|SCREEN_SHARE_STOPPED"), kWaitMs);
    QTRY_VERIFY(!visibleNamed("shareBorderFrame"));
    QVERIFY(m_window->sharingBar());
    QCOMPARE(m_window->sharingBar()->findChild<QLabel *>("screenSharingText")->text(), QString("SCREEN SHARING OFF"));
    QVERIFY(saveScreenshot(m_window->sharingBar(), kArtifacts, "sharing-bar-after-lock"));
    m_logind.lockSession(false);

    // Exit from the tray menu, as the user clicks it.
    menu = openTrayMenu();
    QVERIFY(menu);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().first()).center());
    QTRY_COMPARE_WITH_TIMEOUT(m_window->quits, 1, kWaitMs);
    QCOMPARE(m_control.calls("RemoveUserFromConferenceViewer").size(), 1);
    QVERIFY(!m_window->trayIcon());
    QVERIFY(!m_window->sharingBar());
  }

 private:
  // The viewer's side of remote control at the service, which the meeting
  // details then report.
  bool viewerStartsControl() {
    ControllerTesting::ServiceClient browser(m_control);
    return browser.signIn(ControllerTesting::kGuestUser, ControllerTesting::kGuestPassword) &&
           browser.roleRequest("RemoteCtrlStart", ControllerTesting::kDemoMeetingId, m_viewer->id().toStdString());
  }
};

QTEST_MAIN(TestRemotePresenterRoad)
#include "tst_remotepresenterroad.moc"
