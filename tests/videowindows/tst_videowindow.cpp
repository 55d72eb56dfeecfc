// The video window and its tiles with the session controller outside a
// meeting: the frameless window's cursor, close and maximise behaviour and
// chat column, the top bar's states and topic editing, the participant list
// fed by the panel's events, local frames, presenter mode and the prompts;
// the tile's menu, borders, placeholders and loader; the clickable views.

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "session/plixconference.h"
#include "videowindows/clickableviews.h"
#include "videowindows/customgraphicsvideoview.h"
#include "videowindows/videodialog.h"
#include "videowindows/videowindowlook.h"
#include "fakefeeds.h"

namespace {

Conf_Meeting_Participant participant(int n, bool video = true, const char *role = "Attendee") {
  Conf_Meeting_Participant p;
  p.meetingParticipantID = n;
  p.attendeePin = 100 + n;
  p.participantName = QString("Person %1").arg(n);
  p.videoCapable = video;
  p.meetingRole = role;
  return p;
}

QSharedPointer<unsigned char> pixels(int width, int height) {
  return QSharedPointer<unsigned char>(new unsigned char[width * height * 4](), [](unsigned char *p) { delete[] p; });
}

}  // namespace

class TestVideoWindow : public QObject {
  Q_OBJECT

  VideoDialog *window = nullptr;
  FakeFeeds feeds;

 private slots:
  void init() {
    window = new VideoDialog(nullptr);
    window->videoFrame()->setFeedSource(&feeds);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }

  void cleanup() {
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Close requests only ask the home window; the window stays.
  void closingOnlyAsks() {
    QSignalSpy asked(window, &VideoDialog::sig_closeVideoCallingScreen);
    window->close();
    QTest::mouseClick(window->form().closeButton, Qt::LeftButton);
    QCOMPARE(asked.size(), 2);
    QVERIFY(window->isVisible());
  }

  // The pointer near an edge shows the matching resize cursor.
  void edgeCursors_data() {
    QTest::addColumn<QPoint>("offsetFromBottomRight");
    QTest::addColumn<int>("cursor");
    QTest::newRow("bottom right") << QPoint(1, 1) << int(Qt::SizeFDiagCursor);
    QTest::newRow("right") << QPoint(1, 300) << int(Qt::SizeHorCursor);
    QTest::newRow("bottom") << QPoint(500, 1) << int(Qt::SizeVerCursor);
    QTest::newRow("inside") << QPoint(500, 300) << int(Qt::ArrowCursor);
  }
  void edgeCursors() {
    QFETCH(QPoint, offsetFromBottomRight);
    QFETCH(int, cursor);
    const QPoint at(window->width() - 1 - offsetFromBottomRight.x(), window->height() - 1 - offsetFromBottomRight.y());
    QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QCOMPARE(int(window->cursor().shape()), cursor);
  }

  // Maximise and back swap the button's tool tip and the margins.
  void maximiseToggles() {
    window->on_maximizeButton_clicked();
    QTRY_VERIFY(window->isMaximized());
    QCOMPARE(window->form().maximizeButton->toolTip(), QString("Normal"));
    window->on_maximizeButton_clicked();
    QTRY_VERIFY(!window->isMaximized());
    QCOMPARE(window->form().maximizeButton->toolTip(), QString("Maximize"));
    QCOMPARE(window->form().gridLayout->contentsMargins(), QMargins(3, 3, 3, 3));
  }

  // Collapsing the chat column narrows the window's minimum; the unread
  // mark shows only while collapsed.
  void chatColumn() {
    QSignalSpy clicked(window, &VideoDialog::sig_chatButtonOnVideoCallScreen);
    window->on_chatBubble(true);
    QVERIFY(!window->form().chatButton->styleSheet().contains("unread"));
    window->on_chatButton_clicked();
    QVERIFY(window->isChatCollapsed());
    QCOMPARE(window->minimumWidth(), 926);
    QCOMPARE(window->form().chatFrame->maximumWidth(), 0);
    window->on_chatBubble(true);
    QVERIFY(window->form().chatButton->styleSheet().contains("ic_nav_chat_close_unread"));
    window->on_chatBubble(false);
    QVERIFY(!window->isChatCollapsed());
    QCOMPARE(window->minimumWidth(), 1186);
    QCOMPARE(window->form().chatFrame->width(), 260);
    QCOMPARE(clicked.size(), 2);
  }

  // The connecting animation lies over a disabled audio button until the
  // next state.
  void audioButtonStates() {
    window->setAudioCallButtonState(5);
    QVERIFY(window->form().audioConnectingLabel->isVisible());
    QVERIFY(!window->form().audioCallButton->isEnabled());
    window->setAudioCallButtonState(6);
    QVERIFY(!window->form().audioConnectingLabel->isVisible());
    QVERIFY(window->form().audioCallButton->isEnabled());
    QVERIFY(window->form().audioCallButton->styleSheet().contains("ic_nav_voip_con.png"));
  }

  // The computer-audio call connecting or failing while the own video is
  // sent reaches the audio button at once: the connecting animation goes
  // and the button (the way to the hang-up menu) can be clicked.
  void audioButtonFollowsTheCall() {
    PlixConference *controller = PlixConference::getInstance();
    QSignalSpy clicked(window, &VideoDialog::sig_audioConferenceButtonClicked);
    window->setAudioCallButtonState(5);
    emit controller->sig_audioCallReconnected();
    QCOMPARE(window->getAudioCallState(), 6);
    QVERIFY(!window->form().audioConnectingLabel->isVisible());
    QTest::mouseClick(window->form().audioCallButton, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    emit controller->sig_audioCallFailedInVideoCall();
    QCOMPARE(window->getAudioCallState(), 7);
    QVERIFY(window->form().audioCallButton->styleSheet().contains("ic_nav_voip_dis.png"));
  }

  // One participant with video: the user's own tile alone sits small in the
  // bottom-right corner, clear of the meeting information; someone else's
  // is shown large in the middle.
  void oneVideoTile_data() {
    QTest::addColumn<bool>("own");
    QTest::newRow("own video alone") << true;
    QTest::newRow("another's video alone") << false;
  }
  void oneVideoTile() {
    QFETCH(bool, own);
    VideoFrame *grid = window->videoFrame();
    const Conf_Meeting_Participant p = participant(1, true, own ? "Host" : "Attendee");
    window->on_NewParticipantJoin(participant(1, false, own ? "Host" : "Attendee"));
    window->on_VideoCapableParticipantFound({}, p);
    QCOMPARE(grid->getLayoutMode(), 0);
    QApplication::processEvents();
    CustomGraphicsVideoView *tile = grid->tileFor(101);
    QVERIFY(tile && tile->isVisible());
    const QRect inGrid(tile->mapTo(grid, QPoint(0, 0)), tile->size());
    const QRect box = window->form().meetingInfoFrame->geometry();
    QVERIFY(window->form().meetingInfoFrame->isVisible());
    if (own) {
      QCOMPARE(tile->size(), QSize(288, 216));
      QVERIFY2(!inGrid.intersects(box), "the own tile lies under the meeting information");
      QVERIFY(grid->width() - inGrid.right() < 40 && grid->height() - inGrid.bottom() < 40);
    } else {
      QCOMPARE(tile->size(), QSize(672, 504));
      QVERIFY(qAbs(inGrid.center().x() - grid->width() / 2) < 20);
    }
  }

  // Someone leaving lays the grid out anew; the meeting information stays
  // on top of it, where the user sees it.
  void meetingBoxStaysOnTopOfTheGrid() {
    VideoFrame *grid = window->videoFrame();
    window->on_NewParticipantJoin(participant(1, false, "Host"));
    window->on_NewParticipantJoin(participant(2, false));
    window->on_VideoCapableParticipantFound({}, participant(1, true, "Host"));
    window->on_ParticipantLeave(participant(2, false));
    QApplication::processEvents();
    QFrame *box = window->form().meetingInfoFrame;
    QVERIFY(box->isVisible());
    QWidget *top = grid->childAt(box->geometry().center());
    QVERIFY2(top == box || box->isAncestorOf(top), top ? top->metaObject()->className() : "nothing");
  }

  // After a modal alert over the window closes, Return, Enter, Space and
  // Escape press none of the window's buttons and do not hide it; the
  // keyboard focus is on no button.
  void keysAfterAnAlertPressNothing() {
    QVERIFY(QTest::qWaitForWindowActive(window));
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (auto signal : {&VideoDialog::sig_audioConferenceButtonClicked, &VideoDialog::sig_conferenceRecordButtonClicked,
                        &VideoDialog::sig_inviteParticipantButtonClicked, &VideoDialog::sig_preferencesButtonClicked,
                        &VideoDialog::sig_meetingLockButtonClicked, &VideoDialog::sig_chatButtonOnVideoCallScreen,
                        &VideoDialog::sig_startVideoCall, &VideoDialog::sig_closeVideoCallingScreen})
      spies.push_back(std::make_unique<QSignalSpy>(window, signal));
    auto *alert = new QDialog(window);
    auto *ok = new QPushButton("OK", alert);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, alert, &QDialog::accept);
    QTimer::singleShot(0, alert, [alert] {
      QVERIFY(QTest::qWaitForWindowActive(alert));
      QTest::keyClick(alert, Qt::Key_Return);
    });
    QCOMPARE(alert->exec(), int(QDialog::Accepted));
    delete alert;  // as the program's alerts go once answered
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *focused = QApplication::focusWidget();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, key);
      QVERIFY2(window->isVisible(), qPrintable(QKeySequence(key).toString()));
      QVERIFY2(!window->form().lockFrame->isVisible(), qPrintable(QKeySequence(key).toString()));
      for (const auto &spy : spies) QCOMPARE(spy->size(), 0);
    }
    QVERIFY2(!qobject_cast<QAbstractButton *>(focused), focused ? focused->metaObject()->className() : "");
  }

  // A topic shaped like markup is neither shown nor taken; a plain one is
  // shown read-only with the edit button right after it, inside the meeting
  // box however long the topic is. While editing, the line edit and its help
  // text stay inside the video view.
  void topicEditing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::newRow("plain") << "Weekly sync" << true;
    QTest::newRow("long") << "Quarterly planning with the whole design department" << true;
    QTest::newRow("tag") << "<b>bold</b>" << false;
    QTest::newRow("blank") << "   " << true;
  }
  void topicEditing() {
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    const VideoDialogUi &ui = window->form();
    QTest::mouseClick(ui.topicEditButton, Qt::LeftButton);
    QVERIFY(ui.topicTextEdit->isEnabled());
    const QRect edit(ui.topicTextEdit->mapTo(ui.videoViewFrame, QPoint()), ui.topicTextEdit->size());
    QVERIFY(ui.videoViewFrame->rect().contains(edit));
    QVERIFY(ui.meetingInfoFrame->rect().contains(ui.topicHelpTxt->geometry()));
    ui.topicTextEdit->clear();
    QTest::keyClicks(ui.topicTextEdit, typed);
    QTest::keyClick(ui.topicTextEdit, Qt::Key_Return);
    QCOMPARE(!ui.topicTextEdit->isEnabled(), taken);
    QVERIFY(ui.topicEditButton->isVisible());
    QVERIFY(!ui.topicHelpTxt->isVisible());
    if (!taken) return;
    QCOMPARE(ui.topicTextEdit->text(), typed.trimmed());
    QCOMPARE(ui.topicEditButton->x(), ui.topicTextEdit->geometry().right() + 2);
    QVERIFY(ui.meetingInfoFrame->rect().contains(ui.topicEditButton->geometry()));
  }

  // The panel's events: joins are listed, video starts lay the grid out and
  // hide the meeting box once two have video; a phone-only participant
  // leaving is found by its conference id.
  void participantsFromThePanel() {
    VideoFrame *grid = window->videoFrame();
    window->on_NewParticipantJoin(participant(1, true, "Host"));
    window->on_NewParticipantJoin(participant(2, false));
    Conf_Meeting_Participant phone = participant(3, false);
    phone.attendeePin = -1;
    phone.confParticipantID = 77;
    phone.participantType = 1;
    window->on_NewParticipantJoin(phone);
    window->on_VideoCapableParticipantFound({}, participant(1, true, "Host"));
    QVERIFY(window->form().meetingInfoFrame->isVisible());
    window->on_VideoCapableParticipantFound({}, participant(2, true));
    QCOMPARE(grid->getLayoutMode(), 1);
    QVERIFY(!window->form().meetingInfoFrame->isVisible());
    QVERIFY(grid->getSubscriptions().contains(2));

    Conf_Meeting_Participant leaving;
    leaving.attendeePin = -1;
    leaving.confParticipantID = 77;
    window->on_ParticipantLeave(leaving);
    QCOMPARE(window->getVideoParticipants().size(), 2);
    // Web participants sharing the pin -1 are told apart.
    Conf_Meeting_Participant webA = participant(4, false), webB = participant(5, false);
    webA.attendeePin = webB.attendeePin = -1;
    window->on_NewParticipantJoin(webA);
    window->on_NewParticipantJoin(webB);
    window->on_ParticipantLeave(webB);
    QCOMPARE(window->getVideoParticipants().last().meetingParticipantID, 4);
    window->on_ParticipantLeave(webA);
    QCOMPARE(window->getVideoParticipants().size(), 2);
    window->on_VideoCapableParticipantLeave(participant(2, false));
    QCOMPARE(grid->getLayoutMode(), 0);
    QVERIFY(!grid->getSubscriptions().contains(2));
    QVERIFY(window->form().meetingInfoFrame->isVisible());
  }

  // Local camera frames are dropped while the video button is off.
  void localFramesFollowTheVideoButton() {
    window->on_NewParticipantJoin(participant(1, true, "Host"));
    window->on_VideoCapableParticipantFound({}, participant(1, true, "Host"));
    window->on_displayFrame(pixels(32, 24), {}, 32, 24);
    QCOMPARE(window->videoFrame()->paintedFrames(101), 0);
    window->setVideoCallButtonState(2);
    window->on_displayFrame(pixels(32, 24), {}, 32, 24);
    QCOMPARE(window->videoFrame()->paintedFrames(101), 1);
    QCOMPARE(window->videoFrame()->tileFor(101)->getContentKind(), int(CustomGraphicsVideoView::Frame));
  }

  // Presenter mode shows the revoke and actual-size buttons; its end with
  // nobody's video left asks to close the window, once.
  void presenterModeAndActualSize() {
    window->on_handlePresenterRoleOnVideo("Pat");
    QVERIFY(window->isPresenterMode());
    QVERIFY(window->form().RoleRevokeButton->isVisible());
    window->on_actualSize_clicked();
    QCOMPARE(window->form().actualSize->toolTip(), QString("Scale To Fit"));
    window->on_displayScreenSharingText(true);
    window->on_displayViewerFrame(pixels(40, 30), 40, 30);
    QVERIFY(window->videoFrame()->getMainView()->isActualSize());
    window->on_displayScreenSharingText(false);
    const QSharedPointer<QImage> before = window->videoFrame()->getMainView()->getLastFrame();
    window->on_displayViewerFrame(pixels(40, 30), 40, 30);
    QCOMPARE(window->videoFrame()->getMainView()->getLastFrame(), before);

    QSignalSpy close(window, &VideoDialog::sig_closeVideoPresenterRole);
    window->on_updatePresenterRoleStateClosed();
    QCOMPARE(close.size(), 1);
    QVERIFY(!window->form().RoleRevokeButton->isVisible());
    QCOMPARE(window->form().actualSize->toolTip(), QString("Actual Size"));
  }

  // The prompts: the revoke question, and a cancel from the presenter that
  // replaces the open remote-control offer by its notice.
  void prompts() {
    window->on_RoleRevokeButton_clicked();
    QDialog *revoke = window->openPrompt();
    QVERIFY(revoke);
    revoke->reject();
    QTRY_VERIFY(!window->openPrompt());

    QSignalSpy answered(window, &VideoDialog::sig_remoteControlOfferAnswered);
    window->on_RemoteControlRequestReceived();
    QDialog *offer = window->openPrompt();
    QVERIFY(offer);
    window->on_RemoteControlSessionCancelReceived();
    QDialog *cancelled = window->openPrompt();
    QVERIFY(cancelled && cancelled != offer);
    cancelled->accept();
    QVERIFY(!window->openPrompt());
    window->on_RemoteControlRequestReceived();
    window->openPrompt()->accept();
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered.first().first().toBool(), true);
  }

  // Taking the role back from the window: only a role that is away is
  // asked back, never with the own share to follow, and the question goes.
  void presenterRoleRevoke_data() {
    QTest::addColumn<bool>("passed");
    QTest::addColumn<bool>("throughTheQuestion");
    QTest::newRow("role away, question answered") << true << true;
    QTest::newRow("role away, from the bar") << true << false;
    QTest::newRow("role here") << false << true;
  }
  void presenterRoleRevoke() {
    QFETCH(bool, passed);
    QFETCH(bool, throughTheQuestion);
    PlixConference *controller = PlixConference::getInstance();
    controller->on_returnPresenterRole(passed ? PresenterRoleState_Start : PresenterRoleState_Reset);
    QSignalSpy revoked(controller, &PlixConference::sig_revokePresenterRole);
    window->on_RoleRevokeButton_clicked();
    QVERIFY(window->openPrompt());
    if (throughTheQuestion)
      window->openPrompt()->accept();
    else
      window->presenterRoleRevoke();
    QTRY_VERIFY(!window->openPrompt());
    QCOMPARE(revoked.size(), passed ? 1 : 0);
    if (passed) QCOMPARE(revoked.first().first().toBool(), false);
    controller->on_returnPresenterRole(PresenterRoleState_Reset);
  }

  // The tile's menu by participant and state.
  void tileMenuRows_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("phone only") << 1 << 0 << 3 << false << QStringList{"Remove User"};
    QTest::newRow("main view") << 0 << 1 << 3 << false << QStringList{"Full Screen"};
    QTest::newRow("five") << 0 << 0 << 5 << false
                          << QStringList{"Pin Participant", "Make Presenter", "Remove User"};
    QTest::newRow("six pinned") << 0 << 0 << 6 << true
                                << QStringList{"Unpin Participant", "Make Presenter", "Full Screen", "Remove User"};
  }
  void tileMenuRows() {
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(bool, pinned);
    QFETCH(QStringList, rows);
    CustomGraphicsVideoView tile(nullptr);
    Conf_Meeting_Participant p = participant(4);
    p.participantType = type;
    tile.setTileMode(mode);
    tile.setPinState(pinned);
    tile.setParticipant(p, false, {}, count);
    QCOMPARE(tile.menuRows(), rows);
  }

  // Placeholder shapes follow the aspect reference; the loader's size the
  // painted picture's.
  void tilePlaceholdersAndLoader_data() {
    QTest::addColumn<QSize>("aspect");
    QTest::addColumn<QSize>("tileSize");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QSize>("loader");
    QTest::newRow("4:3 small") << QSize(640, 480) << QSize(160, 120) << "800x600" << QSize(40, 40);
    QTest::newRow("16:9 large") << QSize(1280, 720) << QSize(672, 504) << "800x450" << QSize(150, 150);
    QTest::newRow("near 16:9") << QSize(1280, 700) << QSize(672, 504) << "800x600" << QSize(150, 150);
  }
  void tilePlaceholdersAndLoader() {
    QFETCH(QSize, aspect);
    QFETCH(QSize, tileSize);
    QFETCH(QString, image);
    QFETCH(QSize, loader);
    CustomGraphicsVideoView tile(nullptr);
    tile.resize(tileSize);
    tile.setAspectSize(aspect.width(), aspect.height());
    tile.show();
    QVERIFY(CustomGraphicsVideoView::placeholderImage(3, aspect.width() * 9 == aspect.height() * 16).contains(image));
    tile.setParticipant(participant(5), true, {}, 2);
    QVERIFY(tile.isLoaderShown());
    QCOMPARE(tile.loaderSize(), loader);
    tile.displayVideoFrame(4, 3, QSharedPointer<QImage>::create(4, 3, QImage::Format_ARGB32_Premultiplied), false);
    QVERIFY(!tile.isLoaderShown());
  }

  // The first frames replace the placeholder on screen, also when they fill
  // the tile exactly as the placeholder did (the user's own 16:9 camera in
  // its 16:9 tile, a 4:3 one in a 4:3 tile), and after the loader.
  void framesReplaceThePlaceholder_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("tileSize");
    QTest::addColumn<bool>("loader");
    QTest::newRow("16:9 in 16:9") << QSize(640, 360) << QSize(384, 216) << false;
    QTest::newRow("4:3 in 4:3") << QSize(640, 480) << QSize(288, 216) << false;
    QTest::newRow("after the loader") << QSize(640, 360) << QSize(384, 216) << true;
    QTest::newRow("4:3 in 16:9") << QSize(640, 480) << QSize(384, 216) << false;
  }
  void framesReplaceThePlaceholder() {
    QFETCH(QSize, frame);
    QFETCH(QSize, tileSize);
    QFETCH(bool, loader);
    CustomGraphicsVideoView tile(nullptr);
    tile.setFixedSize(tileSize);
    tile.setAspectSize(tileSize.width(), tileSize.height());
    tile.setParticipant(participant(1, true, "Host"), false, {}, 1);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    if (loader) tile.showLoader();
    auto picture = QSharedPointer<QImage>::create(frame, QImage::Format_ARGB32_Premultiplied);
    picture->fill(QColor(0, 200, 0));
    for (int n = 0; n < 3; ++n) tile.displayVideoFrame(frame.width(), frame.height(), picture, false);
    QCOMPARE(tile.getContentKind(), int(CustomGraphicsVideoView::Frame));
    const QImage shown = tile.grab().toImage();
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0, 200, 0));
  }

  // Border types.
  void tileBorders_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("none") << 0 << QColor(Qt::transparent);
    QTest::newRow("local") << 1 << QColor(238, 75, 130);
    QTest::newRow("speaking") << 2 << QColor(144, 221, 35);
    QTest::newRow("other keeps") << 9 << QColor(144, 221, 35);
  }
  void tileBorders() {
    QFETCH(int, type);
    QFETCH(QColor, colour);
    CustomGraphicsVideoView tile(nullptr);
    tile.setBorderType(2);
    tile.setBorderType(type);
    QCOMPARE(tile.borderColor(), colour);
  }

  // The lock menu drops down right under the lock button; a second click
  // closes it.
  void lockMenuOpensUnderTheButton() {
    QPushButton *lock = window->form().lockMeetingButton;
    QFrame *menu = window->form().lockFrame;
    QTest::mouseClick(lock, Qt::LeftButton);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), lock->pos() + QPoint(0, 48));
    const QRect button(lock->mapTo(window, QPoint(0, 0)), lock->size());
    QVERIFY2(qAbs(menu->y() - (button.bottom() + 1)) <= 4, "the menu is not under the button");
    QTest::mouseClick(lock, Qt::LeftButton);
    QVERIFY(!menu->isVisible());
  }

  // The lock menu's picture is its background, with the button's own frame
  // (no border rule); held down under the pointer it shows the pressed
  // picture, not the hover one.
  void lockMenuPictures() {
    QTest::mouseClick(window->form().lockMeetingButton, Qt::LeftButton);
    QPushButton *entry = window->form().lockMenu;
    QVERIFY(entry->isVisible());
    QVERIFY(!entry->styleSheet().section("QToolTip", 0, 0).contains("border"));
    QCursor::setPos(entry->mapToGlobal(entry->rect().center()));
    QTRY_VERIFY(entry->underMouse());
    QPushButton pressed(entry->parentWidget());
    pressed.setFlat(true);
    pressed.setStyleSheet("QPushButton { background-image: url(:/Images/images/bt_status_unlock_press.png); "
                          "background-repeat: no-repeat; background-position: center; }");
    pressed.setGeometry(entry->geometry());
    pressed.setDown(true);
    entry->setDown(true);
    QCOMPARE(entry->grab().toImage(), pressed.grab().toImage());
    entry->setDown(false);
    QCursor::setPos(0, 0);
  }

  // A picture button under the pointer shows its hover picture, and its
  // pressed picture while it is held down (the press comes with the
  // pointer over it); each drawn as a button showing that picture alone.
  void buttonPicturesUnderThePointer_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QString>("hover");
    QTest::newRow("maximise") << "maximizeButton" << "Maximize_bt_press" << "Maximize_bt_hover";
    QTest::newRow("close") << "closeButton" << "Close_bt_press" << "Close_bt_hover";
    QTest::newRow("topic edit") << "topicEditButton" << "ic_edit_press" << "ic_edit_hover";
  }
  void buttonPicturesUnderThePointer() {
    QFETCH(QString, button);
    QFETCH(QString, pressed);
    QFETCH(QString, hover);
    auto *shown = window->findChild<QPushButton *>(button);
    QVERIFY(shown);
    auto pictureAlone = [shown](const QString &picture) {
      QPushButton still(shown->parentWidget());
      still.setFlat(true);
      still.setStyleSheet(VideoWindowLook::stillPictureButton(picture));
      still.setGeometry(0, 0, shown->width(), shown->height());
      return still.grab().toImage();
    };
    QCursor::setPos(shown->mapToGlobal(shown->rect().center()));
    QTRY_VERIFY(shown->underMouse());
    QCOMPARE(shown->grab().toImage(), pictureAlone(hover));
    shown->setDown(true);
    QCOMPARE(shown->grab().toImage(), pictureAlone(pressed));
    shown->setDown(false);
    QCursor::setPos(0, 0);
  }

  // The local user's name bar carries the own-participant mark at its
  // right end; another participant's does not.
  void ownNameBarCarriesTheMark_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("mark");
    QTest::newRow("the local user") << "Host" << true;
    QTest::newRow("another participant") << "Attendee" << false;
  }
  void ownNameBarCarriesTheMark() {
    QFETCH(QString, role);
    QFETCH(bool, mark);
    window->on_NewParticipantJoin(participant(1, false, qPrintable(role)));
    window->on_NewParticipantJoin(participant(2, false));
    window->on_VideoCapableParticipantFound({}, participant(1, true, qPrintable(role)));
    window->on_VideoCapableParticipantFound({}, participant(2, true));
    QLabel *bar = window->videoFrame()->tileFor(101)->findChild<QLabel *>("tileNameBar");
    QVERIFY(bar);
    QCOMPARE(bar->styleSheet().contains("url(:/Images/images/ic_chat_current_attendee.png)"), mark);
    QCOMPARE(bar->styleSheet().contains("background-position: right"), mark);
  }

  // A name from the server is shown as plain text.
  void tileNameIsPlainText() {
    CustomGraphicsVideoView tile(nullptr);
    tile.resize(320, 240);
    Conf_Meeting_Participant p = participant(6);
    p.participantName = "<i>Eve</i>";
    tile.setParticipant(p, false, {}, 2);
    QCOMPARE(tile.nameText(), QString("<i>Eve</i>"));
    QCOMPARE(tile.findChild<QLabel *>("tileNameBar")->textFormat(), Qt::PlainText);
  }

  // Clickable views: a left press reports the view, a right press nothing;
  // a label click reports once, on the release.
  void clickableViews() {
    CustomGraphicsView view(nullptr);
    QSignalSpy pressed(&view, &CustomGraphicsView::sig_mousePressEvent);
    QTest::mousePress(view.viewport(), Qt::RightButton);
    QCOMPARE(pressed.size(), 0);
    QTest::mousePress(view.viewport(), Qt::LeftButton);
    QCOMPARE(pressed.size(), 1);
    CustomLabel label(nullptr);
    QSignalSpy clicked(&label, &CustomLabel::sig_labelClick);
    QTest::mousePress(&label, Qt::LeftButton);
    QCOMPARE(clicked.size(), 0);
    QTest::mouseRelease(&label, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
  }
};

QTEST_MAIN(TestVideoWindow)
#include "tst_videowindow.moc"
