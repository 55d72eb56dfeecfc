// The remote-control road through the real windows under Xvfb, against the
// engine's simulated service, share and streams; a second participant
// (Paula) is played through her own engine handle. As presenter, the user
// shares the screen and offers Paula control from her row's menu in the
// participant list; Paula accepts, control starts with the banner naming
// her, and the user's Esc takes control back. As viewer, the user watches
// Paula's screen in the video window; Paula offers control, the user
// accepts, moves, clicks and types on her picture, and the records reach
// the channel; Paula takes control back. Screenshots of the prompts, the
// banner and the canvas go to the artifacts.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QTableWidget>
#include <QtTest>

#include <memory>

#include "chatwindows/chatdialog.h"
#include "controllertesting.h"
#include "enginecontrol.h"
#include "home/alertdialog.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "screensharecontrol.h"
#include "session/plixconference.h"
#include "sharingwindows/mousecanvas.h"
#include "sharingwindows/remotesharingprogressdialog.h"
#include "sharingwindows/sharingoptionsdialog.h"
#include "shell/launchmodes.h"
#include "shell/timings.h"
#include "videocontrol.h"
#include "videowindows/customgraphicsvideoview.h"
#include "videowindows/videodialog.h"
#include "videowindows/videoframe.h"

using namespace HomeTesting;

namespace {

const int kWaitMs = 20000;
const int kRowHeight = 28;
const char kFolder[] = "remotecontrol";

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window->findChild<Widget *>(name);
}

void collectTexts(QQuickItem *item, const QString &name, QStringList &texts) {
  if (item->objectName() == name) texts << item->property("text").toString();
  for (QQuickItem *child : item->childItems()) collectTexts(child, name, texts);
}

// The engine journal's calls of the entry, each as its decoded arguments.
QList<QStringList> callsOf(const EngineControl &control, const char *entry) {
  QList<QStringList> calls;
  for (int i = 0; i < control.calls(entry).size(); ++i) calls << ControllerTesting::callArguments(control, entry, i);
  return calls;
}

// x, y, key, source, type of a sent record.
QStringList record(int x, int y, const char *key, int source, int type) {
  return {QString::number(x), QString::number(y), key, QString::number(source), QString::number(type)};
}

}  // namespace

class TestHomeRemoteControl : public QObject {
  Q_OBJECT

  EngineControl m_control;
  ScreenShareControl m_share;
  VideoControl m_video;
  std::unique_ptr<TestHomeBar> m_bar;
  ChatDialog *m_panel = nullptr;
  std::unique_ptr<ControllerTesting::ServiceClient> m_paula;
  QString m_paulaId;
  QString m_selfId;

  bool paulaSends(const char *entry, const QString &viewerId) {
    return m_paula->roleRequest(entry, ControllerTesting::kDemoMeetingId, viewerId.toStdString());
  }

  QPoint paulasRow(int x) {
    ParticipantListModel *model = m_panel->participants();
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->getParticipantAt(row).participantName == "Paula Participant")
        return QPoint(x, row * kRowHeight + kRowHeight / 2);
    return QPoint(-1, -1);
  }

  bool recordShows(int kind, const QString &peer) {
    return ControllerTesting::recordShows([&](const ConferenceInfo &info) {
      return info.remoteControlState == kind && QString::number(info.remoteControlParticipantId) == peer;
    });
  }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_share.resolve(m_control.library()));
    QVERIFY(m_video.resolve(m_control.library()));
    m_control.qvstub_reset();
    m_video.qvstub_resetVideo();
    m_video.qvstub_setVideoFramePeriod(66);
    m_share.qvstub_setScreenSharePattern(1);
    Timings::instance().homeFirstScreenDelayMs = 0;
    Timings::instance().remoteControlRequestMs = 1500;
    // The chat panel's prompts are the program's alert boxes, as start-up sets them.
    LaunchState::instance().windows.createAlert = [] { return new AlertDialog(nullptr); };
    SharedDialogServices::useProgramServices();
  }

  void cleanupTestCase() {
    m_paula.reset();
    m_bar.reset();
  }

  void signInEntersTheMeeting() {
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QVERIFY(signInToTheMeeting(m_bar.get()));
    QTRY_VERIFY_WITH_TIMEOUT((m_panel = m_bar->findChild<ChatDialog *>()) != nullptr, kWaitMs);
    QVERIFY(closeQuickTour());
    QVERIFY(joinWithoutAudio());
    m_selfId = QString::number(PlixConference::getInstance()->getSelfParticipantId());

    m_paula = std::make_unique<ControllerTesting::ServiceClient>(m_control);
    QVERIFY(m_paula->signIn(ControllerTesting::kGuestUser, ControllerTesting::kGuestPassword));
    const int id = m_paula->join(ControllerTesting::kDemoMeetingId, "Paula", "Participant");
    QVERIFY(id > 0);
    m_paulaId = QString::number(id);
  }

  // The user shares the screen and offers Paula control from her row; she
  // accepts, the banner names her; the user's Esc takes control back.
  void presenterOffersAndTakesBackControl() {
    QTest::mouseClick(child<QPushButton>(m_bar.get(), "ChatButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    QTRY_VERIFY_WITH_TIMEOUT(paulasRow(0).y() >= 0, kWaitMs);

    QTest::mouseClick(child<QPushButton>(m_bar.get(), "PlayButton"), Qt::LeftButton);
    SharingOptionsDialog *picker = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] { return (picker = qobject_cast<SharingOptionsDialog *>(visibleWindow("SharingOptionsDialog"))); },
        kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    auto *table = child<QTableWidget>(picker, "tableWidget");
    auto *tile = qobject_cast<ScreenShareForm *>(table->cellWidget(0, 0));
    QVERIFY(tile);
    QCOMPARE(tile->item.windowTitle, QString("Screen 1"));
    QTest::mouseClick(child<QPushButton>(tile, "shareOptionButton"), Qt::LeftButton);
    QSignalSpy started(PlixConference::getInstance(), &PlixConference::sig_sessionStarted);
    QTest::mouseClick(child<QPushButton>(picker, "shareButton"), Qt::LeftButton);
    QVERIFY(started.wait(kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(PlixConference::getInstance()->isScreenShareActive(), kWaitMs);

    // Paula's row menu, then its remote-control button.
    QWidget *view = m_panel->participantListView();
    QTest::mouseMove(view, paulasRow(100));
    QTest::mouseMove(view, paulasRow(120));
    QTest::qWait(100);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, paulasRow(243));
    QTest::qWait(500);
    QVERIFY(saveScreenshot(m_panel, kFolder, "row-menu"));
    QTest::mouseMove(view, paulasRow(165 + 28 + 1 + 13));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, paulasRow(165 + 28 + 1 + 13));
    AlertDialog *waiting = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] { return (waiting = visibleAlert("Requesting Remote Control \nSession. Please wait... ")); }, kWaitMs));
    QCOMPARE(callsOf(m_control, "RemoteCtrlRequest").last().value(2), m_paulaId);
    QVERIFY(saveScreenshot(waiting, kFolder, "presenter-request-waiting"));

    QVERIFY(paulaSends("RemoteCtrlAccept", m_paulaId));
    AlertDialog *passed = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] { return (passed = visibleAlert("Remote control passed on.\n(Press Esc to regain control)")); },
        kWaitMs));
    QVERIFY(!visibleAlert("Requesting Remote Control \nSession. Please wait... "));
    QCOMPARE(passed->height(), 129);  // a notice without buttons
    QVERIFY(saveScreenshot(passed, kFolder, "presenter-control-passed"));

    RemoteSharingProgressDialog *banner = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] { return (banner = qobject_cast<RemoteSharingProgressDialog *>(visibleWindow("RemoteSharingProgressDialog"))); },
        kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(banner));
    QVERIFY(child<QLabel>(banner, "ipAddress")->text().startsWith("Paula Participant from "));
    const QRect screen = banner->screen()->geometry();
    QTRY_COMPARE(banner->pos(), QPoint(screen.right() - banner->width(), screen.top() + 5));
    QTRY_VERIFY(recordShows(RemoteControlState_Start, m_paulaId));
    QCOMPARE(callsOf(m_control, "RemoteCtrlInit").last().value(6), QString("true"));
    QTRY_VERIFY(!visibleAlert("Remote control passed on.\n(Press Esc to regain control)"));
    QVERIFY(saveScreenshot(banner, kFolder, "presenter-banner"));

    // The Esc hot key takes control back; Paula answers the stop with a reset.
    m_bar->escapeHotKeyPressed();
    AlertDialog *stopping = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] { return (stopping = visibleAlert("Stopping Remote Control \nSession. Please wait... ")); }, kWaitMs));
    QVERIFY(saveScreenshot(stopping, kFolder, "presenter-stopping"));
    QTRY_VERIFY(!visibleWindow("RemoteSharingProgressDialog"));
    QTRY_VERIFY_WITH_TIMEOUT(recordShows(RemoteControlState_Stop, m_paulaId), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoteCtrlUnInit").size(), 1, kWaitMs);
    QVERIFY(paulaSends("RemoteCtrlReset", m_paulaId));
    QTRY_VERIFY_WITH_TIMEOUT(!visibleAlert("Stopping Remote Control \nSession. Please wait... "), kWaitMs);

    QSignalSpy ended(PlixConference::getInstance(), &PlixConference::sig_sessionEnded);
    QTest::mouseClick(child<QPushButton>(m_bar.get(), "PlayButton"), Qt::LeftButton);
    QVERIFY(ended.wait(kWaitMs));
  }

  // Paula shares; the user watches in the video window, accepts her offer
  // and steers her screen from the picture with the mouse and the keys.
  void viewerSteersThePresentersScreen() {
    PlixConference *conference = PlixConference::getInstance();
    conference->videoStart();
    VideoDialog *window = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (window = qobject_cast<VideoDialog *>(visibleWindow("VideoDialog"))); },
                            kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    emit conference->sig_handlePresenterRoleOnVideo("Paula Participant");
    emit conference->sig_displayScreenSharingText(true);
    conference->initializeViewer(conference->getConferenceInfo(), 0);
    CustomGraphicsVideoView *mainView = window->videoFrame()->getMainView();
    QTRY_VERIFY_WITH_TIMEOUT(mainView->getTileMode() == CustomGraphicsVideoView::MainView &&
                                 mainView->getContentKind() == CustomGraphicsVideoView::Frame,
                             kWaitMs);

    QVERIFY(paulaSends("RemoteCtrlRequest", m_selfId));
    AlertDialog *offer = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] { return (offer = visibleAlert("Your presenter wants to pass remote control over to you.")); }, kWaitMs));
    QVERIFY(saveScreenshot(offer, kFolder, "viewer-offer"));
    QTest::mouseClick(child<QPushButton>(offer, "okButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(recordShows(RemoteControlState_Accept, m_selfId), kWaitMs);

    QVERIFY(paulaSends("RemoteCtrlStart", m_selfId));
    AlertDialog *startedNotice = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] { return (startedNotice = visibleAlert("You are now remotely controlling the presenter computer.")); },
        kWaitMs));
    QVERIFY(saveScreenshot(startedNotice, kFolder, "viewer-control-started"));
    QTest::mouseClick(child<QPushButton>(startedNotice, "centerButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(m_control, "RemoteCtrlInit").last().value(6), QString("false"), kWaitMs);
    QTRY_VERIFY(conference->isRemoteControlSending());

    // The canvas lies over the picture and maps to Paula's pixels.
    MouseCanvas *canvas = mainView->getMouseCanvas();
    QVERIFY(canvas && canvas->isVisible());
    QTRY_VERIFY(canvas->getScaleFactor() > 0 && canvas->drawnWidth() > 0);
    const QPoint spot(canvas->width() / 3, canvas->height() / 4);
    const QPointF scene = canvas->mapToScene(spot);
    const int x = int(std::floor(scene.x() / canvas->getScaleFactor()));
    const int y = int(std::floor(scene.y() / canvas->getScaleFactor()));
    QTest::mouseMove(canvas->viewport(), spot);
    QTRY_VERIFY_WITH_TIMEOUT(callsOf(m_control, "RemoteCtrlSendMouseMoveEvent").contains(record(x, y, "", 1, 6)),
                             kWaitMs);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, spot);
    QTRY_VERIFY_WITH_TIMEOUT(callsOf(m_control, "RemoteCtrlSendKeyMousePressEvent").size() >= 2, kWaitMs);
    const QList<QStringList> presses = callsOf(m_control, "RemoteCtrlSendKeyMousePressEvent");
    QCOMPARE(presses.mid(0, 2), (QList<QStringList>{record(x, y, "", 1, 4), record(x, y, "", 1, 3)}));
    QTest::keyClicks(canvas, "hi");
    QTest::keyClick(canvas, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(m_control, "RemoteCtrlSendKeyMousePressEvent").size(), 8, kWaitMs);
    QCOMPARE(callsOf(m_control, "RemoteCtrlSendKeyMousePressEvent").mid(2),
             (QList<QStringList>{record(0, 0, "H", 0, 7), record(0, 0, "H", 0, 8), record(0, 0, "I", 0, 7),
                                 record(0, 0, "I", 0, 8), record(0, 0, "enter", 0, 7),
                                 record(0, 0, "enter", 0, 8)}));
    QVERIFY(saveScreenshot(window, kFolder, "viewer-steering-canvas"));

    // Paula takes control back: the channel closes and the user is told.
    const int closesBefore = m_control.calls("RemoteCtrlUnInit").size();
    const int resetsBefore = m_control.calls("RemoteCtrlReset").size();
    QVERIFY(paulaSends("RemoteCtrlStop", m_selfId));
    AlertDialog *stopped = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
          return (stopped = visibleAlert("Remote control session stopped and taken back by the presenter. You can "
                                         "continue viewing the presenter screen."));
        },
        kWaitMs));
    QVERIFY(saveScreenshot(stopped, kFolder, "viewer-control-stopped"));
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoteCtrlUnInit").size(), closesBefore + 1, kWaitMs);
    QCOMPARE(callsOf(m_control, "RemoteCtrlUnInit").last().value(0), QString("false"));
    // The end of control resets it in the user's name; a poll that still
    // finds the stop there before the reset took effect sends another
    // reset, in nobody's name, as an idle viewer does.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (const QStringList &reset : callsOf(m_control, "RemoteCtrlReset").mid(resetsBefore))
            if (reset.value(2) == m_selfId) return true;
          return false;
        }(),
        kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(recordShows(RemoteControlState_Reset, "0"), kWaitMs);
    QTest::mouseClick(child<QPushButton>(stopped, "centerButton"), Qt::LeftButton);
    // The picture keeps coming, but the canvas sends nothing any more.
    QTRY_VERIFY_WITH_TIMEOUT(!conference->isRemoteControlSending(), kWaitMs);
    const int sent = m_control.calls("RemoteCtrlSendKeyMousePressEvent").size();
    QTest::qWait(500);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, spot);
    QTest::keyClicks(canvas, "x");
    QTest::qWait(300);
    QCOMPARE(m_control.calls("RemoteCtrlSendKeyMousePressEvent").size(), sent);
  }
};

QTEST_MAIN(TestHomeRemoteControl)
#include "tst_homeremotecontrol.moc"
