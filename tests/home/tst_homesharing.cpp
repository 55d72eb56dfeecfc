// The sharing road through the real windows under Xvfb, against the engine's
// simulated service and share: the user signs in and enters the meeting,
// picks the monitor from the picker's tiles and shares it (the border around
// it, the sharing bar hiding and showing the home bar, the wallpaper
// replaced and restored on GSettings' memory backend, an invalid
// configuration key reported, pause and resume at the engine), stops; then
// finds the windows in the picker with their icons (a minimised one shows
// its icon for a picture), picks one and shares it with its border and caption,
// and ends its share from the bar and from the controller, after which
// nothing follows the window;
// divides the screen into two monitors (as a display tool does), picks the
// second of the two monitor tiles and shares it (its border, frames of its
// size and content), then loses that monitor, which ends the share with its
// notice; shares the second monitor again while the own video opens the
// video window and closes it, and stops from the floating control that comes
// back; ends a share while the video window shows, the bar staying hidden
// behind it; records and stops recording, locks and unlocks the meeting from the
// bar; locks the session while the service opens a share's session (nothing
// is shared) and asks for a share while the last one still ends (it follows
// that end); finds the bar idle again when the service leaves the opening
// or the closing of a share's session unanswered; leaves while sharing
// without network. Each share keeps the computer awake (at a stand-in for
// logind) until it ends. Screenshots of every window reached go to the
// artifacts.

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableWidget>
#include <QUrl>
#include <QtTest>

#include <memory>

#include "controllertesting.h"
#include "enginecontrol.h"
#include "fakenetworkmanager.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "randrmonitors.h"
#include "platform/desktopsettings.h"
#include "platform/windowsystem.h"
#include "screensharecontrol.h"
#include "session/plixconference.h"
#include "sharingwindows/screensharedialog.h"
#include "sharingwindows/sharingborder.h"
#include "sharingwindows/sharingoptionsdialog.h"
#include "shell/apppaths.h"
#include "shell/platformbridge.h"
#include "shell/settingsstores.h"
#include "shell/sharedwindowinfo.h"
#include "shell/timings.h"
#include "testsupport.h"
#include "videowindows/videodialog.h"
#include "videowindows/videoframe.h"

using namespace HomeTesting;

namespace {

const int kWaitMs = 15000;
const int kBorderWidth = 5;  // around a shared window that is not maximized

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window->findChild<Widget *>(name);
}

QString picture(const QString &path) {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  image.save(path, "PNG");
  return path;
}

QString uri(const QString &path) { return QUrl::fromLocalFile(path).toString(); }

QWidget *visibleNamed(const char *objectName) {
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->objectName() == QLatin1String(objectName)) return window;
  return nullptr;
}

// The images that the style sheets of the widget and its children name but
// the program does not have.
QStringList missingImages(QWidget *widget) {
  static const QRegularExpression url("url\\((:/Images/images/[^)]+)\\)");
  QList<QWidget *> widgets = widget->findChildren<QWidget *>();
  widgets.prepend(widget);
  QStringList missing;
  for (QWidget *each : widgets)
    for (auto it = url.globalMatch(each->styleSheet()); it.hasNext();) {
      const QString path = it.next().captured(1);
      if (!QFile::exists(path) && !missing.contains(path)) missing << path;
    }
  return missing;
}

// The latest frame the share sent; a null image when there is none.
QImage latestFrame(ScreenShareControl &share) {
  int width = 0;
  int height = 0;
  if (!share.qvstub_screenShareLatestFrame(nullptr, 0, &width, &height)) return QImage();
  QImage frame(width, height, QImage::Format_RGB32);  // B, G, R, A in memory
  if (!share.qvstub_screenShareLatestFrame(frame.bits(), int(frame.sizeInBytes()), &width, &height) ||
      frame.size() != QSize(width, height))
    return QImage();
  return frame;
}

QRect visibleGeometry(const char *objectName) {
  QWidget *window = visibleNamed(objectName);
  return window ? window->geometry() : QRect();
}

// Sets one key of the configuration file's screen-share section.
void setConfigurationKey(const QString &key, const QString &value) {
  QFile file(AppPaths::programFolder() + "/configuration/PlixConferenceConfig.xml");
  QVERIFY(file.open(QIODevice::ReadOnly));
  QString xml = QString::fromUtf8(file.readAll());
  file.close();
  const QRegularExpression existing(QString("<%1>[^<]*</%1>").arg(key));
  const QString entry = QString("<%1>%2</%1>").arg(key, value);
  if (xml.contains(existing))
    xml.replace(existing, entry);
  else
    xml.replace("</QuorvantisSettings>", entry + "</QuorvantisSettings>");
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(xml.toUtf8());
}

}  // namespace

class TestHomeSharing : public QObject {
  Q_OBJECT

  EngineControl m_control;
  FakeLogind m_logind;
  ScreenShareControl m_share;
  std::unique_ptr<TestHomeBar> m_bar;
  std::unique_ptr<AlertAnswerer> m_answerer;
  std::unique_ptr<Platform::DesktopSettings> m_desktop;
  QString m_userWallpaper;
  std::unique_ptr<QWidget> m_document;

  SharingOptionsDialog *openPicker() {
    QTest::mouseClick(child<QPushButton>(m_bar.get(), "PlayButton"), Qt::LeftButton);
    return qobject_cast<SharingOptionsDialog *>(waitForWindow("SharingOptionsDialog", kWaitMs));
  }

  // Picks the tile of that title and presses Share; false without the tile.
  bool pickAndShare(SharingOptionsDialog *picker, const QString &title) {
    auto *table = child<QTableWidget>(picker, "tableWidget");
    for (int row = 0; row < table->rowCount(); ++row)
      for (int column = 0; column < table->columnCount(); ++column) {
        auto *tile = qobject_cast<ScreenShareForm *>(table->cellWidget(row, column));
        if (!tile || tile->item.windowTitle != title) continue;
        QTest::mouseClick(child<QPushButton>(tile, "shareOptionButton"), Qt::LeftButton);
        saveScreenshot(picker, "sharing", "picker-" + title.toLower().replace(' ', '-'));
        QTest::mouseClick(child<QPushButton>(picker, "shareButton"), Qt::LeftButton);
        return true;
      }
    return false;
  }

  bool shareFromPicker(SharingOptionsDialog *picker, const QString &title) {
    QSignalSpy started(PlixConference::getInstance(), &PlixConference::sig_sessionStarted);
    return pickAndShare(picker, title) && started.wait(kWaitMs) && started.first().first().toBool();
  }

  // Nothing is shared and the bar, the desktop and the keep-awake are as
  // before the share.
  void checkNothingShared() {
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
    QVERIFY(!m_share.qvstub_screenShareSending());
    QTRY_COMPARE(child<QPushButton>(m_bar.get(), "PlayButton")->toolTip(), QString("Begin Sharing"));
    QTRY_VERIFY(!visibleNamed("shareBorderFrame"));
    QTRY_VERIFY(!visibleWindow("ScreenShareDialog"));
    QCOMPARE(m_desktop->wallpaperUri(), uri(m_userWallpaper));
    QVERIFY(m_desktop->screenSaverEnabled());
    QTRY_COMPARE(keptAwake(), 0u);
  }

  // The document's frame once the window manager has settled it (mapped,
  // decorated, placed happen one after the other): Qt and the window system
  // report the same decorated frame. A null rectangle when it never settles.
  QRect settledDocumentFrame() {
    const bool settled = QTest::qWaitFor(
        [this] {
          int monitor = 0;
          QRect shared;
          bool maximized = false;
          bool foreground = false;
          SharedWindowInfo::getWindowShareInfo(m_document->winId(), &monitor, &shared, &maximized, &foreground);
          const QRect frame = m_document->frameGeometry();
          return frame != m_document->geometry() && shared == frame;
        },
        kWaitMs);
    return settled ? m_document->frameGeometry() : QRect();
  }

  // The border lies just outside the frame, the caption on top of the border.
  void checkBorderAround(const QRect &frame) {
    QVERIFY(!frame.isNull());
    const QRect ring = frame.adjusted(-kBorderWidth, -kBorderWidth, kBorderWidth, kBorderWidth);
    QTRY_COMPARE_WITH_TIMEOUT(visibleGeometry("shareBorderFrame"), ring, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(visibleGeometry("shareCaptionFrame").bottomLeft(), ring.topLeft() - QPoint(0, 1),
                              kWaitMs);
  }

  // The keep-awake requests logind holds (its sleep delay locks are the
  // bar's own notice of sleep, not keep-awake), read at one moment: a delay
  // lock given back between two readings would count as a keep-awake request.
  uint keptAwake() { return m_logind.heldAwake(); }

  void stopSharing() {
    QCOMPARE(keptAwake(), 1u);
    QSignalSpy ended(PlixConference::getInstance(), &PlixConference::sig_sessionEnded);
    QPushButton *play = child<QPushButton>(m_bar.get(), "PlayButton");
    QCOMPARE(play->toolTip(), QString("Stop Sharing"));
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(ended.wait(kWaitMs));
    QTRY_COMPARE(play->toolTip(), QString("Begin Sharing"));
    QTRY_VERIFY(!visibleNamed("shareBorderFrame"));
    QTRY_VERIFY(!visibleWindow("ScreenShareDialog"));
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
    // No call or video runs: the computer may sleep again.
    QTRY_COMPARE(keptAwake(), 0u);
  }

  // Shares the monitor and lets the computer sleep: the meeting is left,
  // which ends the share, and the sleep goes on.
  void shareAndSleep() {
    SharingOptionsDialog *picker = openPicker();
    QVERIFY(picker);
    QVERIFY(shareFromPicker(picker, "Screen 1"));
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
    m_logind.announceSleep(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_logind.heldDelays(), 0u, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
    QTRY_COMPARE(child<QPushButton>(m_bar.get(), "PlayButton")->toolTip(), QString("Begin Sharing"));
  }

  // Waits until the bar has had two meeting records asked for from now on.
  void waitForNewerRecords() {
    PlixConference *conference = PlixConference::getInstance();
    for (int record = 0; record < 2; ++record) {
      const quint64 asked = conference->meetingDetailsAsked();
      QTRY_VERIFY_WITH_TIMEOUT(conference->isConferenceInfoAskedAfter(asked), kWaitMs);
    }
  }

 private slots:
  void initTestCase() {
    qputenv("GSETTINGS_BACKEND", "memory");
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_logind.start());
    Timings::instance().monitorPollMs = 100;
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_share.resolve(m_control.library()));
    m_share.qvstub_setScreenSharePattern(0);
    Timings::instance().homeFirstScreenDelayMs = 0;
    SharedDialogServices::useProgramServices();
    // The plain background the build wrote beside the program.
    QDir().mkpath(AppPaths::programFolder() + "/resource");
    QVERIFY(QFile::copy(TestSupport::binDir() + "/resource/SolidAquaBlue.bmp",
                        AppPaths::programFolder() + "/resource/SolidAquaBlue.bmp"));
    m_desktop = Platform::DesktopSettings::open();
    QVERIFY(m_desktop);
    m_userWallpaper = picture(AppPaths::userDataFolder() + "/holiday.png");
    m_desktop->setWallpaperUri(uri(m_userWallpaper));
    m_desktop->setDarkWallpaperUri(uri(m_userWallpaper));
    m_desktop->setScreenSaverEnabled(true);
    SettingsStores::open(SettingsStores::kUserStore)->setValue("DisableDesktopBackground", true);
    m_answerer = std::make_unique<AlertAnswerer>();
  }

  void cleanup() { Timings::instance().signInAnswerTimeoutMs = Timings().signInAnswerTimeoutMs; }

  void cleanupTestCase() {
    m_bar.reset();
    m_document.reset();
  }

  void signInEntersTheMeeting() {
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QWidget *signIn = typeDemoAccount(kWaitMs);
    QVERIFY(signIn);
    QSignalSpy entered(PlixConference::getInstance(), &PlixConference::sig_loginComplete);
    QTest::mouseClick(child<QPushButton>(signIn, "loginButton"), Qt::LeftButton);
    QVERIFY(entered.wait(kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("Loginscreen"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!child<QLabel>(m_bar.get(), "MeetingID")->text().isEmpty(), kWaitMs);
    QVERIFY(saveScreenshot(m_bar.get(), "sharing", "homebar-in-meeting"));
  }

  // The monitor: its tile, the share with its border, the bar, the plain
  // wallpaper, an invalid key reported, pause and resume, the stop.
  void shareTheMonitor() {
    setConfigurationKey("JitterTime", "11");
    SharingOptionsDialog *picker = openPicker();
    QVERIFY(picker);
    QCOMPARE(picker->items().first().windowTitle, QString("Screen 1"));
    QCOMPARE(missingImages(picker), QStringList());
    QVERIFY(!picker->items().first().windowScreenShot.isNull());
    QVERIFY(shareFromPicker(picker, "Screen 1"));
    QTRY_VERIFY(!visibleWindow("SharingOptionsDialog"));
    QTRY_VERIFY_WITH_TIMEOUT(m_share.qvstub_screenShareFrames() > 0, kWaitMs);
    QVERIFY(m_share.qvstub_screenShareSending());
    QWidget *border = nullptr;
    QTRY_VERIFY((border = visibleNamed("shareBorderFrame")) != nullptr);
    QCOMPARE(border->geometry(), QGuiApplication::primaryScreen()->geometry());
    QTRY_VERIFY(m_answerer->seen().size() >= 1);
    QCOMPARE(m_answerer->seen().last().description, QString("JitterTime,"));
    setConfigurationKey("JitterTime", "0");
    // The desktop shows the plain picture and no screen saver.
    QVERIFY(m_desktop->wallpaperUri().endsWith("/resource/SolidAquaBlue.bmp"));
    QCOMPARE(m_desktop->darkWallpaperUri(), m_desktop->wallpaperUri());
    QVERIFY(!m_desktop->screenSaverEnabled());

    auto *bar = qobject_cast<ScreenShareDialog *>(visibleWindow("ScreenShareDialog"));
    QVERIFY(bar);
    QCOMPARE(child<QLabel>(bar, "screenSharingText")->text(), QString("SCREEN SHARING ON"));
    QCOMPARE(missingImages(bar), QStringList());
    QVERIFY(saveScreenshot(bar, "sharing", "sharing-bar-monitor"));
    QVERIFY(saveScreenshot(m_bar.get(), "sharing", "homebar-sharing"));
    // The bar hides the home bar from the picture and brings it back.
    QTest::mouseClick(child<QPushButton>(bar, "screenSharingHide"), Qt::LeftButton);
    QTRY_VERIFY(m_bar->isHidden());
    QTest::mouseClick(child<QPushButton>(bar, "screenSharingHide"), Qt::LeftButton);
    QTRY_VERIFY(m_bar->isVisible());

    PlixConference *conference = PlixConference::getInstance();
    conference->screenSharePause();
    QTRY_VERIFY(!m_share.qvstub_screenShareSending());
    conference->screenShareResume();
    QTRY_VERIFY(m_share.qvstub_screenShareSending());

    stopSharing();
    QCOMPARE(m_desktop->wallpaperUri(), uri(m_userWallpaper));
    QCOMPARE(m_desktop->darkWallpaperUri(), uri(m_userWallpaper));
    QVERIFY(m_desktop->screenSaverEnabled());
  }

  // An application window: its tile, the border outside it and the caption.
  void shareAWindow() {
    m_document = std::make_unique<QWidget>();
    m_document->setWindowTitle("Road Document");
    m_document->setWindowIcon(QIcon(picture(AppPaths::userDataFolder() + "/document-icon.png")));
    m_document->setGeometry(200, 200, 400, 300);
    m_document->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_document.get()));
    QVERIFY(!settledDocumentFrame().isNull());
    // A minimised window: its tile shows its icon in place of a picture.
    QWidget notes;
    notes.setWindowTitle("Minimised Notes");
    notes.setWindowIcon(QIcon(picture(AppPaths::userDataFolder() + "/notes-icon.png")));
    notes.setGeometry(700, 300, 300, 200);
    notes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notes));
    notes.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(PlatformBridge::windowSystem()->windowInfo(notes.winId()).minimized, kWaitMs);
    SharingOptionsDialog *picker = openPicker();
    QVERIFY(picker);
    const auto item = [picker](const QString &title) {
      for (const ShareItem &each : picker->items())
        if (each.windowTitle == title) return each;
      return ShareItem();
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        (!item("Road Document").windowID.isEmpty() && !item("Minimised Notes").windowID.isEmpty()) ||
            (picker->on_refreshIcons(), false),
        kWaitMs);
    QVERIFY(!item("Road Document").icon.isNull());
    QVERIFY(!item("Road Document").windowScreenShot.isNull());
    const ShareItem minimised = item("Minimised Notes");
    QVERIFY(!minimised.icon.isNull());
    QCOMPARE(minimised.windowScreenShot.size(), minimised.icon.size());
    QVERIFY(saveScreenshot(picker, "sharing", "picker-windows-with-icons"));
    notes.close();
    QVERIFY(shareFromPicker(picker, "Road Document"));
    QCOMPARE(SettingsStores::open(SettingsStores::kUserStore)->value("WindowID").toULongLong(),
             quint64(m_document->winId()));
    checkBorderAround(settledDocumentFrame());
    if (QTest::currentTestFailed()) return;
    // The window moves during the share: the border and caption go with it.
    m_document->move(m_document->pos() + QPoint(90, 60));
    checkBorderAround(settledDocumentFrame());
    if (QTest::currentTestFailed()) return;
    QWidget *border = visibleNamed("shareBorderFrame");
    auto *bar = qobject_cast<ScreenShareDialog *>(visibleWindow("ScreenShareDialog"));
    QVERIFY(bar);
    QCOMPARE(child<QLabel>(bar, "screenSharingText")->text(), QString("APPLICATION SHARING ON"));
    QVERIFY(saveScreenshot(border, "sharing", "border-application"));
    QVERIFY(saveScreenshot(visibleNamed("shareCaptionFrame"), "sharing", "caption-application"));
    stopSharing();
  }

  // However a window's share ends, nothing follows the window afterwards
  // (its next move would bring the border back).
  void aWindowShareEndsItsFollowing_data() {
    QTest::addColumn<bool>("fromTheBar");
    QTest::newRow("the bar's stop") << true;
    QTest::newRow("the controller's own stop") << false;
  }

  void aWindowShareEndsItsFollowing() {
    QFETCH(bool, fromTheBar);
    SharingOptionsDialog *picker = openPicker();
    QVERIFY(picker);
    QVERIFY(shareFromPicker(picker, "Road Document"));
    auto *border = m_bar->findChild<SharingBorder *>();
    QVERIFY(border);
    QTRY_VERIFY_WITH_TIMEOUT(border->isFollowing(), kWaitMs);
    PlixConference *conference = PlixConference::getInstance();
    QSignalSpy ended(conference, &PlixConference::sig_sessionEnded);
    if (fromTheBar)
      QTest::mouseClick(child<QPushButton>(m_bar.get(), "PlayButton"), Qt::LeftButton);
    else
      conference->screenShareStop(true);
    QVERIFY(ended.wait(kWaitMs));
    QVERIFY(!border->isFollowing());
    QTRY_VERIFY(!visibleNamed("shareBorderFrame"));
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
    QTRY_COMPARE(keptAwake(), 0u);
  }

  // The screen divided into two monitors: two monitor tiles; the second
  // shared with its border, the frames of its size and content; then it goes
  // away, and the share ends with its notice.
  void shareTheSecondOfTwoMonitors() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect left(0, 0, screen.width() / 2, screen.height());
    const QRect right(screen.width() / 2, 0, screen.width() / 2, screen.height());
    // A known colour in the lower part of the second monitor, clear of the
    // program's windows.
    QWidget paint(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    paint.setGeometry(right.adjusted(right.width() / 4, right.height() / 2, -right.width() / 4, -40));
    paint.setStyleSheet("background: #00c000;");
    paint.setAttribute(Qt::WA_StyledBackground);
    paint.show();
    QVERIFY(QTest::qWaitForWindowExposed(&paint));

    // The monitors change while the picker is open: its tiles follow at once.
    SharingOptionsDialog *picker = openPicker();
    QVERIFY(picker);
    QVERIFY(RandrMonitors::set("LEFT", left, true));
    QVERIFY(RandrMonitors::set("RIGHT", right, false));
    QList<ShareItem> monitors;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          monitors.clear();
          for (const ShareItem &item : picker->items())
            if (item.windowType == "Monitor") monitors << item;
          return monitors.size() == 2;
        }(),
        kWaitMs / 5);
    QCOMPARE(monitors.at(0).windowTitle, QString("Screen 1"));
    QCOMPARE(monitors.at(1).windowTitle, QString("Screen 2"));
    QCOMPARE(monitors.at(0).windowSize, left.size());
    QCOMPARE(monitors.at(1).windowSize, right.size());
    const QPoint inPaint(right.width() / 2, right.height() - 60);
    QCOMPARE(monitors.at(1).windowScreenShot.toImage().pixelColor(inPaint), QColor("#00c000"));
    QVERIFY(saveScreenshot(picker, "sharing", "picker-two-monitors"));
    QVERIFY(shareFromPicker(picker, "Screen 2"));
    QCOMPARE(SettingsStores::open(SettingsStores::kUserStore)->value("MonitorID").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(visibleGeometry("shareBorderFrame"), right, kWaitMs);
    QCOMPARE(keptAwake(), 1u);

    QImage frame;
    QVERIFY(QTest::qWaitFor(
        [&] {
          frame = latestFrame(m_share);
          return frame.size() == right.size() &&
                 frame.pixelColor(inPaint) == QColor("#00c000");
        },
        kWaitMs));
    QVERIFY(frame.save(TestSupport::artifactsDir() + "/sharing/shared-frame-second-monitor.png"));

    TestSupport::TraceCapture trace;
    QVERIFY(RandrMonitors::remove("RIGHT"));
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
    QTRY_COMPARE(child<QPushButton>(m_bar.get(), "PlayButton")->toolTip(), QString("Begin Sharing"));
    QTRY_VERIFY(!visibleNamed("shareBorderFrame"));
    QTRY_VERIFY(!visibleWindow("ScreenShareDialog"));
    QWidget *toast = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (toast = visibleWindow("GenericToastDialog")) != nullptr; }, kWaitMs));
    QCOMPARE(child<QLabel>(toast, "title")->text(), QString("SCREEN SHARING STOPPED"));
    saveScreenshot(toast, "sharing", "monitor-gone-notice");
    QCOMPARE(trace.lines().filter("Monitor Disconnected").size(), 1);
    QTRY_COMPARE(keptAwake(), 0u);
    QVERIFY(RandrMonitors::remove("LEFT"));
  }

  // The second monitor shared while the own video opens the video window
  // and closes it again: the window takes the floating control's place (and
  // the bar's notice goes), then the control comes back with the bar, and
  // its stop button ends the share.
  void stopFromTheFloatingControlAfterTheVideoWindow() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(RandrMonitors::set("LEFT", QRect(0, 0, screen.width() / 2, screen.height()), true));
    QVERIFY(RandrMonitors::set("RIGHT", QRect(screen.width() / 2, 0, screen.width() / 2, screen.height()), false));
    // The bar away from the shared monitor: the floating control stops the share.
    const QPoint barPlace = m_bar->pos();
    m_bar->move(40, 0);
    SharingOptionsDialog *picker = openPicker();
    QVERIFY(picker);
    QTRY_VERIFY_WITH_TIMEOUT(std::count_if(picker->items().begin(), picker->items().end(),
                                           [](const ShareItem &item) { return item.windowType == "Monitor"; }) == 2,
                             kWaitMs);
    QVERIFY(shareFromPicker(picker, "Screen 2"));
    QTRY_VERIFY(visibleWindow("ScreenShareDialog"));
    m_bar->on_displayToastForRemoteControl();
    QTRY_VERIFY(visibleWindow("GenericToastDialog"));

    PlixConference *conference = PlixConference::getInstance();
    conference->videoStart();
    auto *video = qobject_cast<VideoDialog *>(waitForWindow("VideoDialog", kWaitMs));
    QVERIFY(video);
    QTRY_VERIFY(!visibleWindow("ScreenShareDialog"));
    QTRY_VERIFY(!visibleWindow("GenericToastDialog"));
    QTRY_VERIFY_WITH_TIMEOUT(conference->isVideoActive(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(video->videoFrame()->paintedFrames(video->videoFrame()->getLocalKey()) >= 3, kWaitMs);
    QVERIFY(saveScreenshot(video, "sharing", "videowindow-while-sharing"));
    // The own video stops from the window; with no video left the window closes.
    QTest::mouseClick(child<QPushButton>(video, "videoCallButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("VideoDialog"), kWaitMs);

    QWidget *control = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (control = visibleWindow("ScreenShareDialog")) != nullptr; }, kWaitMs));
    QTRY_VERIFY(m_bar->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(control));
    QVERIFY(saveScreenshot(control, "sharing", "sharing-bar-after-the-video-window"));
    QVERIFY(saveScreenshot(m_bar.get(), "sharing", "homebar-after-the-video-window"));
    QSignalSpy ended(conference, &PlixConference::sig_sessionEnded);
    QTest::mouseClick(child<QPushButton>(control, "screenSharingHide"), Qt::LeftButton);
    QVERIFY(ended.wait(kWaitMs));
    QTRY_COMPARE(child<QPushButton>(m_bar.get(), "PlayButton")->toolTip(), QString("Begin Sharing"));
    QTRY_VERIFY(!visibleNamed("shareBorderFrame"));
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
    QVERIFY(RandrMonitors::remove("RIGHT"));
    QVERIFY(RandrMonitors::remove("LEFT"));
    m_bar->move(barPlace);
  }

  // A share that ends while the video window shows: the bar stays hidden
  // as long as the video window exists.
  void aShareEndingBesideTheVideoWindowKeepsTheBarHidden() {
    PlixConference *conference = PlixConference::getInstance();
    conference->videoStart();
    auto *video = qobject_cast<VideoDialog *>(waitForWindow("VideoDialog", kWaitMs));
    QVERIFY(video);
    QTRY_VERIFY(m_bar->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(conference->isVideoActive(), kWaitMs);
    conference->screenShareStartInVideo();
    auto *picker = qobject_cast<SharingOptionsDialog *>(waitForWindow("SharingOptionsDialog", kWaitMs));
    QVERIFY(picker);
    QVERIFY(shareFromPicker(picker, "Screen 1"));
    QSignalSpy ended(conference, &PlixConference::sig_sessionEnded);
    conference->screenShareStopInVideo();
    QVERIFY(ended.wait(kWaitMs));
    QVERIFY(m_bar->isHidden());
    QVERIFY(video->isVisible());
    // With no video left the window closes, and the bar is back.
    QTest::mouseClick(child<QPushButton>(video, "videoCallButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("VideoDialog"), kWaitMs);
    QTRY_VERIFY(m_bar->isVisible());
  }

  void recordAndStop() {
    PlixConference *conference = PlixConference::getInstance();
    QPushButton *record = child<QPushButton>(m_bar.get(), "RecordMeetingButton");
    QSignalSpy started(conference, &PlixConference::sig_StartMeetingRecordingComplete);
    QTest::mouseClick(record, Qt::LeftButton);
    QVERIFY(started.wait(kWaitMs));
    QTRY_COMPARE(record->toolTip(), QString("Stop Recording"));
    QVERIFY(saveScreenshot(m_bar.get(), "sharing", "homebar-recording"));
    QSignalSpy stopped(conference, &PlixConference::sig_StopMeetingRecordingComplete);
    QTest::mouseClick(record, Qt::LeftButton);
    QVERIFY(stopped.wait(kWaitMs));
    QTRY_COMPARE(record->toolTip(), QString("Start Recording"));
    QTRY_VERIFY([this] {
      const QList<SeenAlert> seen = m_answerer->seen();
      return std::any_of(seen.begin(), seen.end(), [](const SeenAlert &alert) { return alert.title == "Processing Now"; });
    }());
    QCOMPARE(m_control.calls("StartMeetingRecording").size(), 1);
    QCOMPARE(m_control.calls("StopMeetingRecording").size(), 1);
  }

  // The lock menu locks the meeting and its conference, then unlocks both.
  // With the conference running (a phone line in it), the conference's lock
  // is held back at the service each time: the records taken meanwhile show
  // the two locked differently, and the bar neither undoes the user's choice
  // nor sends it again.
  void lockAndUnlock() {
    PlixConference *conference = PlixConference::getInstance();
    ControllerTesting::ServiceClient phone(m_control);
    QVERIFY(phone.signIn(ControllerTesting::kGuestUser, ControllerTesting::kGuestPassword));
    QVERIFY(phone.dialIn(ControllerTesting::kDemoMeetingId, "+1 555 0100 777"));
    QTRY_VERIFY_WITH_TIMEOUT(conference->getConferenceInfo()->conferenceState, kWaitMs);
    QPushButton *presence = child<QPushButton>(m_bar.get(), "PresenceStatus");
    QWidget *menu = child<QWidget>(m_bar.get(), "LockFrame");
    QPushButton *lockMenu = child<QPushButton>(m_bar.get(), "LockMenu");
    for (const bool lock : {true, false}) {
      const int sent = m_control.calls("LockMeeting").size();
      QTest::mouseClick(presence, Qt::LeftButton);
      QTRY_VERIFY(menu->isVisible());
      QCOMPARE(lockMenu->toolTip(), QString(lock ? "Lock" : "Unlock"));
      if (lock) QVERIFY(saveScreenshot(m_bar.get(), "sharing", "homebar-lock-menu"));
      {
        GateOpener conferenceLock(m_control, "LockConference");
        QTest::mouseClick(lockMenu, Qt::LeftButton);
        QTRY_VERIFY(menu->isHidden());
        QVERIFY(ControllerTesting::waitBlocked(m_control, "LockConference"));
        QTRY_COMPARE_WITH_TIMEOUT(conference->getConferenceInfo()->properties.meetingLocked, lock, kWaitMs);
        waitForNewerRecords();
        QCOMPARE(conference->getConferenceInfo()->conferenceLocked, !lock);
        QCOMPARE(m_control.calls("LockMeeting").size(), sent + 1);
        QCOMPARE(presence->styleSheet().contains("ic_status_lock.png"), lock);
        QVERIFY(conferenceLock.release());
      }
      QTRY_COMPARE_WITH_TIMEOUT(conference->getConferenceInfo()->conferenceLocked, lock, kWaitMs);
      waitForNewerRecords();
      QCOMPARE(conference->getConferenceInfo()->properties.meetingLocked, lock);
      QCOMPARE(m_control.calls("LockMeeting").size(), sent + 1);
      QCOMPARE(presence->styleSheet().contains("ic_status_lock.png"), lock);
      QCOMPARE(missingImages(presence), QStringList());
      QCOMPARE(missingImages(menu), QStringList());
    }
  }

  // A lock while the service still opens the share's session stops the
  // share before anything is captured: the session is closed once the
  // service has opened it, and nothing else is sent to it meanwhile.
  void aLockWhileTheShareStarts() {
    PlixConference *conference = PlixConference::getInstance();
    QSignalSpy started(conference, &PlixConference::sig_sessionStarted);
    QSignalSpy ended(conference, &PlixConference::sig_sessionEnded);
    const int closes = m_control.calls("EndSession").size();
    {
      GateOpener opening(m_control, "StartSession");
      SharingOptionsDialog *picker = openPicker();
      QVERIFY(picker);
      QVERIFY(pickAndShare(picker, "Screen 1"));
      QVERIFY(ControllerTesting::waitBlocked(m_control, "StartSession"));
      m_logind.lockSession(true);
      QTest::qWait(300);
      QCOMPARE(m_control.calls("EndSession").size(), closes);
      QVERIFY(opening.release());
    }
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kWaitMs);
    checkNothingShared();
    QTest::qWait(300);
    QCOMPARE(started.count(), 0);
    QCOMPARE(m_control.calls("EndSession").size(), closes + 1);
    m_logind.lockSession(false);
  }

  // A share asked for (here from the video window's button) while the end
  // of the last one is still to come starts once that end is in, as the
  // bar's own share; the capture that started after its stop was asked for
  // was never taken for a running share.
  void aShareAskedForWhileTheLastEnds() {
    PlixConference *conference = PlixConference::getInstance();
    QSignalSpy started(conference, &PlixConference::sig_sessionStarted);
    const int openings = m_control.calls("StartSession").size();
    {
      GateOpener capture(m_control, "ScreenShareInit");
      GateOpener closing(m_control, "EndSession");
      SharingOptionsDialog *picker = openPicker();
      QVERIFY(picker);
      QVERIFY(pickAndShare(picker, "Screen 1"));
      QVERIFY(ControllerTesting::waitBlocked(m_control, "ScreenShareInit"));
      m_logind.lockSession(true);
      m_logind.lockSession(false);
      QVERIFY(ControllerTesting::waitBlocked(m_control, "EndSession"));
      QVERIFY(capture.release());
      QTRY_VERIFY_WITH_TIMEOUT(m_share.qvstub_screenShareSending(), kWaitMs);
      QTest::qWait(300);
      QCOMPARE(started.count(), 0);
      emit conference->sig_screenShareStartInVideo();
      picker = qobject_cast<SharingOptionsDialog *>(waitForWindow("SharingOptionsDialog", kWaitMs));
      QVERIFY(picker);
      QVERIFY(pickAndShare(picker, "Screen 1"));
      QTest::qWait(300);
      QCOMPARE(m_control.calls("StartSession").size(), openings + 1);
      QVERIFY(closing.release());
    }
    QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, kWaitMs);
    QVERIFY(started.first().first().toBool());
    QCOMPARE(m_control.calls("StartSession").size(), openings + 2);
    QTRY_VERIFY_WITH_TIMEOUT(m_share.qvstub_screenShareSending(), kWaitMs);
    QCOMPARE(child<QPushButton>(m_bar.get(), "PlayButton")->toolTip(), QString("Stop Sharing"));
    QTRY_VERIFY(visibleWindow("ScreenShareDialog"));
    QTRY_VERIFY(visibleNamed("shareBorderFrame"));
    QVERIFY(m_desktop->wallpaperUri().endsWith("/resource/SolidAquaBlue.bmp"));
    stopSharing();
    QCOMPARE(m_desktop->wallpaperUri(), uri(m_userWallpaper));
  }

  void aSessionCallLeftUnanswered_data() {
    QTest::addColumn<QString>("held");
    QTest::newRow("the opening") << "StartSession";
    QTest::newRow("the closing") << "EndSession";
  }

  // The service never answers the opening or the closing of the share's
  // session: after the road's time limit the bar is idle again with nothing
  // shared and the desktop as it was, the late answer changes nothing, and
  // the next share runs and stops as usual.
  void aSessionCallLeftUnanswered() {
    QFETCH(QString, held);
    const QByteArray entry = held.toLatin1();
    const bool opening = held == QLatin1String("StartSession");
    const int limitMs = 2000;
    Timings::instance().signInAnswerTimeoutMs = limitMs;
    PlixConference *conference = PlixConference::getInstance();
    QSignalSpy started(conference, &PlixConference::sig_sessionStarted);
    QSignalSpy ended(conference, &PlixConference::sig_sessionEnded);
    TestSupport::TraceCapture trace;
    {
      GateOpener gate(m_control, entry.constData());
      SharingOptionsDialog *picker = openPicker();
      QVERIFY(picker);
      QVERIFY(pickAndShare(picker, "Screen 1"));
      if (!opening) {
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, kWaitMs);
        QVERIFY(started.first().first().toBool());
        QTest::mouseClick(child<QPushButton>(m_bar.get(), "PlayButton"), Qt::LeftButton);
      }
      QVERIFY(ControllerTesting::waitBlocked(m_control, entry.constData()));
      QCOMPARE(child<QPushButton>(m_bar.get(), "PlayButton")->toolTip(), QString("Stop Sharing"));
      if (opening) {
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, kWaitMs);
        QCOMPARE(started.first().first().toBool(), false);
      } else {
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kWaitMs);
      }
      checkNothingShared();
      QVERIFY(trace.contains(QString("No answer to %1 within %2 ms").arg(opening ? "startSession" : "endSession")
                                 .arg(limitMs)));
      QVERIFY(gate.release());
    }
    QTest::qWait(300);
    QCOMPARE(started.count(), 1);
    QCOMPARE(ended.count(), opening ? 0 : 1);
    QCOMPARE(m_share.qvstub_screenShareHandle(), 0);
    QCOMPARE(child<QPushButton>(m_bar.get(), "PlayButton")->toolTip(), QString("Begin Sharing"));

    SharingOptionsDialog *picker = openPicker();
    QVERIFY(picker);
    QVERIFY(shareFromPicker(picker, "Screen 1"));
    QTRY_VERIFY_WITH_TIMEOUT(m_share.qvstub_screenShareSending(), kWaitMs);
    QTRY_VERIFY(visibleWindow("ScreenShareDialog"));
    stopSharing();
  }

  // A share that a sleep interrupted goes on after the wake-up as the
  // user's own share from the bar: "Stop Sharing", the floating control,
  // the computer kept awake, the plain wallpaper; and the share button ends it.
  void aShareAcrossASleep() {
    shareAndSleep();
    if (QTest::currentTestFailed()) return;
    PlixConference *conference = PlixConference::getInstance();
    QSignalSpy started(conference, &PlixConference::sig_sessionStarted);
    m_logind.announceSleep(false);
    QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, kWaitMs);
    QVERIFY(started.first().first().toBool());
    QTRY_VERIFY_WITH_TIMEOUT(m_share.qvstub_screenShareSending(), kWaitMs);
    QCOMPARE(child<QPushButton>(m_bar.get(), "PlayButton")->toolTip(), QString("Stop Sharing"));
    QTRY_VERIFY(visibleWindow("ScreenShareDialog"));
    QTRY_VERIFY(visibleNamed("shareBorderFrame"));
    QVERIFY(m_desktop->wallpaperUri().endsWith("/resource/SolidAquaBlue.bmp"));
    QVERIFY(saveScreenshot(m_bar.get(), "sharing", "homebar-sharing-after-sleep"));
    stopSharing();
    QCOMPARE(m_desktop->wallpaperUri(), uri(m_userWallpaper));
  }

  // A sleep during a share whose re-join the service refuses: the warning,
  // then the sign-in window; the next sign-in enters the meeting without
  // sharing anything.
  void aFailedRejoinShareNothingLater() {
    shareAndSleep();
    if (QTest::currentTestFailed()) return;
    TestSupport::TraceCapture trace;
    m_control.qvstub_scriptAnswer("GetVOIPConfiguration", 200, 7, "");
    m_logind.announceSleep(false);
    QWidget *signIn = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (signIn = visibleWindow("Loginscreen")) != nullptr; }, kWaitMs));
    const int sessions = m_control.calls("StartSession").size();
    signIn = typeDemoAccount(kWaitMs);
    QVERIFY(signIn);
    PlixConference *conference = PlixConference::getInstance();
    QSignalSpy entered(conference, &PlixConference::sig_loginComplete);
    QTest::mouseClick(child<QPushButton>(signIn, "loginButton"), Qt::LeftButton);
    QVERIFY(entered.wait(kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!child<QLabel>(m_bar.get(), "MeetingID")->text().isEmpty(), kWaitMs);
    waitForNewerRecords();
    QCOMPARE(m_control.calls("StartSession").size(), sessions);
    QCOMPARE(m_share.qvstub_screenShareHandle(), 0);
    QCOMPARE(child<QPushButton>(m_bar.get(), "PlayButton")->toolTip(), QString("Begin Sharing"));
    QCOMPARE(keptAwake(), 0u);
    QVERIFY(trace.contains("The meeting could not be joined again after the sleep"));
  }

  // Leaving while sharing without network: the share ends at the engine,
  // and the share button is back at "Begin Sharing" for the next meeting.
  void leavingWithoutNetworkEndsTheShare() {
    SharingOptionsDialog *picker = openPicker();
    QVERIFY(picker);
    QVERIFY(shareFromPicker(picker, "Screen 1"));
    PlixConference *conference = PlixConference::getInstance();
    emit conference->sig_NetworkChanged(false, false);
    QTest::qWait(1);
    QSignalSpy ended(conference, &PlixConference::sig_sessionEnded);
    QTest::mouseClick(child<QPushButton>(m_bar.get(), "CloseButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kWaitMs);
    QVERIFY(ended.count() == 1 || ended.wait(kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
    QCOMPARE(child<QPushButton>(m_bar.get(), "PlayButton")->toolTip(), QString("Begin Sharing"));
    QTRY_VERIFY(!visibleNamed("shareBorderFrame"));
    QVERIFY(saveScreenshot(m_bar.get(), "sharing", "homebar-after-leaving-while-sharing"));
  }
};

QTEST_MAIN(TestHomeSharing)
#include "tst_homesharing.moc"
