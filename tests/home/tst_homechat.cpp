// The meeting's chat and participant panel on a real X server, reached as a
// user reaches it: sign in on the home bar, open the panel with the Chat
// button, watch attendees of the simulated meeting join, speak, mute, raise
// a hand and leave, remove one through the row menu, open the icon legend,
// type a misspelt word, exchange messages, reply privately from a message's
// reply button, save a file an attendee shares, open a conversation from a
// meeting notice, keep typing while a huge message arrives, see the chat go
// back to everybody when the participant it was with leaves, drag and
// resize the panel, lose the internet and get it back with the chat going
// on, and close the panel with Esc.
// Screenshots of every window reached are kept as test artifacts.

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickItem>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "chatwindows/chatdialog.h"
#include "chatwindows/chatsymbols.h"
#include "chatwindows/customtextedit.h"
#include "chatwindows/removeparticipantconfirmation.h"
#include "controllertesting.h"
#include "fakenetworkmanager.h"
#include "home/alertdialog.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "shell/timings.h"

using namespace HomeTesting;

namespace {

const int kWaitMs = 15000;
const int kRowHeight = 28;

void collectTexts(QQuickItem *item, const QString &name, QStringList &texts) {
  if (!item) return;
  if (item->objectName() == name && item->isVisible()) texts << item->property("text").toString();
  for (QQuickItem *child : item->childItems()) collectTexts(child, name, texts);
}

int countVisible(QQuickItem *item, const QString &name) {
  if (!item) return 0;
  int count = item->objectName() == name && item->isVisible() && item->width() > 0 ? 1 : 0;
  for (QQuickItem *child : item->childItems()) count += countVisible(child, name);
  return count;
}

// The names the participant view shows, top to bottom.
QStringList shownNames(ChatDialog *panel) {
  QStringList names;
  collectTexts(panel->participantListView()->rootObject(), "participantName", names);
  return names;
}

// A mouse event as the window system delivers it, with the buttons held.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
               Qt::MouseButtons held) {
  QMouseEvent event(type, widget->mapFromGlobal(global), global, button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

QQuickItem *findVisible(QQuickItem *item, const QString &name) {
  if (!item) return nullptr;
  if (item->objectName() == name && item->isVisible() && item->width() > 0) return item;
  for (QQuickItem *child : item->childItems())
    if (QQuickItem *found = findVisible(child, name)) return found;
  return nullptr;
}

// A click at the centre of a Qt Quick item of the view, on the view widget
// as the window system delivers it.
void clickItem(QQuickWidget *view, QQuickItem *item) {
  const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  QTest::mouseMove(view, at);
  QTest::qWait(50);
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
}

// Clicks the item of that name once the list has stopped moving it, again
// while the click shows no effect (a row that moved under the pointer).
bool clickUntil(QQuickWidget *view, const QString &name, const std::function<bool()> &done) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < kWaitMs) {
    QQuickItem *item = findVisible(view->rootObject(), name);
    if (item) {
      const QPointF before = item->mapToScene(QPointF());
      QTest::qWait(150);
      if (item->mapToScene(QPointF()) == before && view->rect().contains(before.toPoint())) {
        clickItem(view, item);
        if (QTest::qWaitFor(done, 1000)) return true;
      }
    }
    QTest::qWait(100);
  }
  return false;
}

int modelRowOf(ChatDialog *panel, const QString &name) {
  ParticipantListModel *model = panel->participants();
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->getParticipantAt(row).participantName == name) return row;
  return -1;
}

}  // namespace

class HomeChatTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  FakeNetworkManager m_network;
  std::unique_ptr<TestHomeBar> m_bar;
  ChatDialog *m_panel = nullptr;
  int m_ann = 0;
  int m_otto = 0;
  QTemporaryDir m_dir;

  QPoint rowPoint(const QString &name, int x) {
    const int row = modelRowOf(m_panel, name);
    return QPoint(x, row * kRowHeight + kRowHeight / 2);
  }

 private slots:
  void initTestCase() {
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_network.start(FakeNetworkManager::ConnectivityFull, FakeNetworkManager::StateConnectedGlobal));
    QVERIFY(ControllerTesting::prepare(m_control));
    // The attendees here are the test's own: the reset pauses the simulated ones.
    m_control.qvstub_reset();
    Timings::instance().homeFirstScreenDelayMs = 0;
    SharedDialogServices::useProgramServices();
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QVERIFY(signInToTheMeeting(m_bar.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->findChild<QLabel *>("MeetingID")->text(), QString("555-0100-001"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT((m_panel = m_bar->findChild<ChatDialog *>()) != nullptr, kWaitMs);
    // The first sign-in opens the quick tour, then the choice of audio: both are modal and keep the
    // pointer from the panel's rows until the user closes them (the meeting is joined without audio).
    QVERIFY(closeQuickTour());
    QVERIFY(joinWithoutAudio());
  }

  void cleanupTestCase() { m_bar.reset(); }

  // The chat starts for the meeting: presence, presence history and the
  // last 25 public messages, in that order.
  void chatStartsForTheMeeting() {
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatGetLimitedPublicMessageHistory").size(), 1, kWaitMs);
    QStringList order;
    for (const QJsonValue &call : m_control.journal()) {
      const QString entry = call.toObject().value("entry").toString();
      if (entry.startsWith("Chat") && entry != "ChatCurrentTimestamp" && entry != "ChatChangeProxySettings")
        order << entry;
    }
    QCOMPARE(order, (QStringList{"ChatInit", "ChatSetPresenceStatus", "ChatGetStatusHistory",
                                 "ChatGetLimitedPublicMessageHistory"}));
    const QJsonArray init = m_control.calls("ChatInit").at(0).toObject().value("args").toArray();
    QCOMPARE(init.at(2).toString(), QString(ControllerTesting::kDemoMeetingId));
    QVERIFY(!init.at(4).toString().isEmpty());  // the CA bundle goes along
  }

  // The Chat button shows the panel beside the bar with both views.
  void chatButtonOpensThePanel() {
    QVERIFY(!m_panel->isVisible());
    QTest::mouseClick(m_bar->findChild<QPushButton *>("ChatButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    QCOMPARE(m_panel->width(), 260);
    const QRect area = m_panel->screen()->availableGeometry();
    QCOMPARE(m_panel->geometry().right(), area.right() - 20);
    QCOMPARE(m_panel->y(), area.top() + 20);
    QCOMPARE(m_panel->participantListView()->status(), QQuickWidget::Ready);
    QCOMPARE(m_panel->chatMessageView()->status(), QQuickWidget::Ready);
    QTRY_VERIFY_WITH_TIMEOUT(shownNames(m_panel).contains("Dana Demo (You)"), kWaitMs);
    QVERIFY(saveScreenshot(m_panel, "chat", "panel"));
  }

  // A web and a phone attendee join; the list counts them, merges nobody
  // wrongly and tells the video window about each join.
  void attendeesJoin() {
    QSignalSpy joined(m_panel, &ChatDialog::sig_newParticipantJoin);
    m_ann = m_control.qvstub_attendeeJoin(ControllerTesting::kDemoMeetingId, "Ann", "Lee", 0, 4711);
    m_otto = m_control.qvstub_attendeeJoin(ControllerTesting::kDemoMeetingId, "Otto", "", 1, 5822);
    QVERIFY(m_ann > 0 && m_otto > 0);
    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 2, kWaitMs);
    const int rows = m_panel->participants()->rowCount();
    QTRY_VERIFY_WITH_TIMEOUT(shownNames(m_panel).contains(QString("All Participants (%1)").arg(rows - 1)), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(shownNames(m_panel).contains("Ann Lee"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(shownNames(m_panel).contains("Otto"), kWaitMs);
    QCOMPARE(PlixConference::getInstance()->participantCount, rows - 1);
    QVERIFY(saveScreenshot(m_panel, "chat", "attendees-joined"));
  }

  // Dragged and resized while the panel is still a window of its own: once a
  // participant with video shows up, the video window opens and docks it.
  void dragAndResize() {
    const QPoint before = m_panel->pos();
    const QPoint grip = m_panel->mapToGlobal(QPoint(100, 15));
    sendMouse(m_panel, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    sendMouse(m_panel, QEvent::MouseMove, grip + QPoint(-60, 40), Qt::NoButton, Qt::LeftButton);
    sendMouse(m_panel, QEvent::MouseButtonRelease, grip + QPoint(-60, 40), Qt::LeftButton, Qt::NoButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->pos(), before + QPoint(-60, 40), kWaitMs);
    // From the bottom edge: the pointer there asks for a vertical resize,
    // and the panel never gets shorter than 441.
    const QPoint edge = m_panel->mapToGlobal(QPoint(130, m_panel->height() - 2));
    sendMouse(m_panel, QEvent::MouseMove, edge, Qt::NoButton, Qt::NoButton);
    QCOMPARE(m_panel->cursor().shape(), Qt::SizeVerCursor);
    sendMouse(m_panel, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    sendMouse(m_panel, QEvent::MouseMove, edge - QPoint(0, 400), Qt::NoButton, Qt::LeftButton);
    sendMouse(m_panel, QEvent::MouseButtonRelease, edge - QPoint(0, 400), Qt::LeftButton, Qt::NoButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->height(), 441, kWaitMs);
    QVERIFY(saveScreenshot(m_panel, "chat", "moved-and-resized"));
  }

  void statesShown() {
    QSignalSpy changed(m_panel, &ChatDialog::sig_participantStateChange);
    QSignalSpy video(m_panel, &ChatDialog::sig_videoCapableParticipantFound);
    QCOMPARE(m_control.qvstub_attendeeState(ControllerTesting::kDemoMeetingId, m_ann, 1, 0, 1, 1), 1);
    QCOMPARE(m_control.qvstub_attendeeState(ControllerTesting::kDemoMeetingId, m_otto, 0, 1, 0, 0), 1);
    // Otto's mute is a state change; Ann's video start is announced as such.
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(video.count(), 1, kWaitMs);
    QQuickItem *root = m_panel->participantListView()->rootObject();
    QTRY_COMPARE_WITH_TIMEOUT(countVisible(root, "handIcon"), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(countVisible(root, "videoIcon"), 1, kWaitMs);
    auto ann = [this] { return m_panel->participants()->getParticipantAt(modelRowOf(m_panel, "Ann Lee")); };
    QTRY_VERIFY_WITH_TIMEOUT(ann().isAudioDetected && ann().isHandRaised && ann().videoCapable, kWaitMs);
    // Otto's mute shows on his row, and on "All Participants" while he is
    // the whole conference.
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->participants()->getParticipantAt(modelRowOf(m_panel, "Otto")).isMuted, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(countVisible(root, "muteIcon"), 2, kWaitMs);
    QTest::qWait(300);  // one more frame of the view
    QVERIFY(saveScreenshot(m_panel, "chat", "speaking-muted-hand-video"));
  }

  // The host removes Ann through her row's menu and confirms.
  void hostRemovesAnAttendee() {
    QWidget *view = m_panel->participantListView();
    QTest::mouseMove(view, rowPoint("Ann Lee", 100));
    QTest::mouseMove(view, rowPoint("Ann Lee", 120));
    QTest::qWait(100);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, rowPoint("Ann Lee", 243));
    QTest::qWait(500);
    QVERIFY(saveScreenshot(m_panel, "chat", "row-menu"));
    // Presenter role, remote control, then remove, from the open position.
    QTest::mouseMove(view, rowPoint("Ann Lee", 165 + 28 + 1 + 26 + 1 + 13));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, rowPoint("Ann Lee", 165 + 28 + 1 + 26 + 1 + 13));
    RemoveParticipantConfirmation *confirmation = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((confirmation = m_panel->findChild<RemoveParticipantConfirmation *>()) &&
                                 confirmation->isVisible(),
                             kWaitMs);
    QVERIFY(confirmation->findChild<QLabel *>("label_2")->text().contains("Ann Lee"));
    QVERIFY(saveScreenshot(confirmation, "chat", "remove-confirmation"));
    QTest::mouseClick(confirmation->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoveUserFromConference").size(), 1, kWaitMs);
    QCOMPARE(ControllerTesting::callArguments(m_control, "RemoveUserFromConference").value(1),
             QString::number(m_ann));
  }

  void attendeeLeaves() {
    QSignalSpy left(m_panel, &ChatDialog::sig_participantLeave);
    QCOMPARE(m_control.qvstub_attendeeLeave(ControllerTesting::kDemoMeetingId, m_otto), 1);
    QTRY_COMPARE_WITH_TIMEOUT(left.count(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shownNames(m_panel).contains("Otto"), kWaitMs);
  }

  void legendOpensAndCloses() {
    QTest::mouseClick(m_panel->findChild<QPushButton *>("helpButton"), Qt::LeftButton);
    ChatSymbols *legend = m_panel->legend();
    QVERIFY(legend);
    QVERIFY(QTest::qWaitForWindowExposed(legend));
    QVERIFY(legend->geometry().right() < m_panel->x() || legend->x() > m_panel->geometry().right());
    QVERIFY(saveScreenshot(legend, "chat", "legend"));
    QTest::keyClick(legend, Qt::Key_Return);
    QVERIFY(m_panel->legend());
    QTest::keyClick(legend, Qt::Key_Escape);
    QVERIFY(!m_panel->legend());
  }

  void misspeltWordUnderlined() {
    auto *input = m_panel->findChild<CustomTextEdit *>("chatEditBox");
    QTest::mouseClick(input->viewport(), Qt::LeftButton);
    QTest::keyClicks(input, "see you tomorow");
    QCOMPARE(input->toPlainText(), QString("see you tomorow"));
    QVERIFY(saveScreenshot(m_panel, "chat", "misspelt-word"));
  }

  // Return sends the input's text to everybody; the present attendee
  // answers, and a later message of hers with a link and markup arrives.
  void messagesSentAndReceived() {
    m_ann = m_control.qvstub_attendeeJoin(ControllerTesting::kDemoMeetingId, "Ann", "Lee", 0, 4712);
    QVERIFY(m_ann > 0);
    QTRY_VERIFY_WITH_TIMEOUT(shownNames(m_panel).contains("Ann Lee"), kWaitMs);
    auto *input = m_panel->chatInput();
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatSendMessage").size(), 1, kWaitMs);
    const QJsonArray sent = m_control.calls("ChatSendMessage").at(0).toObject().value("args").toArray();
    QCOMPARE(sent.at(0).toString(), QString("see you tomorow"));
    QVERIFY(input->toPlainText().isEmpty());
    ChatMessageModel *rows = m_panel->messages();
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(rows->getMessageAt(0).messageText, QString("see you tomorow"));
    QTest::keyClicks(input, "and the slides");
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatSendMessage").size(), 2, kWaitMs);
    QCOMPARE(rows->getMessageAt(0).messageText, QString("see you tomorow<br>and the slides"));

    ChatMessageEntry later;
    later.senderParticipantName = "Ann Lee";
    later.senderParticipantID = std::to_string(m_ann);
    later.messageText = "<b>agenda</b> at https://example.org/agenda";
    later.chatMessageType = "Text";
    later.recipientParticipantList = {"All"};
    later.messageTimeStamp = QDateTime::currentMSecsSinceEpoch() + 600000;
    QCOMPARE(m_control.qvstub_chatPost(&later), 1);
    QTRY_COMPARE_WITH_TIMEOUT(rows->rowCount(), 2, kWaitMs);
    QCOMPARE(rows->getMessageAt(1).senderParticipantName, QString("Ann Lee"));
    QVERIFY(rows->getMessageAt(1).messageText.startsWith("&lt;b&gt;agenda&lt;/b&gt; at <a href='https://example.org/agenda'"));
    QTRY_COMPARE_WITH_TIMEOUT(countVisible(m_panel->chatMessageView()->rootObject(), "messageText"), 2, kWaitMs);
    QVERIFY(saveScreenshot(m_panel, "chat", "messages"));
  }

  // A typist whom the meeting record does not list is named as the typing
  // notice names it.
  void typistTheRecordDoesNotList() {
    const std::string unlisted = std::to_string(m_ann + 1000);
    PresenceStatusEntry typing{"Bea Kim", unlisted, "typing", "0"};
    QCOMPARE(m_control.qvstub_chatPresence(&typing), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->typingLine()->text(), QString("Bea Kim is typing"), kWaitMs);
    PresenceStatusEntry idle{"Bea Kim", unlisted, "idle", "0"};
    QCOMPARE(m_control.qvstub_chatPresence(&idle), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->typingLine()->text().isEmpty(), kWaitMs);
  }

  // Ann's typing notice names her in the typing line until she goes idle.
  void typingShown() {
    PresenceStatusEntry typing{"Ann Lee", std::to_string(m_ann), "typing", "0"};
    QCOMPARE(m_control.qvstub_chatPresence(&typing), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->typingLine()->text(), QString("Ann Lee is typing"), kWaitMs);
    QVERIFY(saveScreenshot(m_panel, "chat", "typing"));
    PresenceStatusEntry idle{"Ann Lee", std::to_string(m_ann), "idle", "0"};
    QCOMPARE(m_control.qvstub_chatPresence(&idle), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->typingLine()->text().isEmpty(), kWaitMs);
  }

  // Replying to Ann's public message opens her private conversation with a
  // copy of it; a private reply goes to her alone, and her answer (the
  // simulated attendee answers whatever is addressed to her, a moment
  // later) comes back into that conversation.
  void privateReplyToPublicMessage() {
    QQuickItem *reply = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (reply = findVisible(m_panel->chatMessageView()->rootObject(), "privateChatButton")) != nullptr, kWaitMs);
    QVERIFY(saveScreenshot(m_panel, "chat", "reply-button"));
    QVERIFY(clickUntil(m_panel->chatMessageView(), "privateChatButton",
                       [this] { return m_panel->getSelectedParticipantID() == m_ann; }));
    QCOMPARE(m_panel->conversationHeader()->text(), QString("Ann Lee"));
    ChatMessageModel *rows = m_panel->messages();
    QCOMPARE(rows->rowCount(), 1);
    QTest::keyClicks(m_panel->chatInput(), "just you");
    QTest::keyClick(m_panel->chatInput(), Qt::Key_Return);
    QCOMPARE(rows->getMessageAt(1).messageText, QString("just you"));
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatSendMessage").size(), 3, kWaitMs);
    const QJsonArray sent = m_control.calls("ChatSendMessage").at(2).toObject().value("args").toArray();
    QCOMPARE(sent.at(1).toString(), QString("%1,%2").arg(m_ann).arg(m_panel->getCurrentParticipantID()));
    QTRY_COMPARE_WITH_TIMEOUT(rows->rowCount(), 3, kWaitMs);
    QCOMPARE(rows->getMessageAt(2).senderParticipantName, QString("Ann Lee"));
    QCOMPARE(rows->getMessageAt(2).messageText, QString("Got it: just you"));
    QVERIFY(rows->getMessageAt(2).isPrivate);
    QVERIFY(saveScreenshot(m_panel, "chat", "private-conversation"));
  }

  // Ann shares a file with the user alone; "Accept" asks where to save it,
  // and the download lands there.
  void sharedFileSaved() {
    const QString content = QDir(m_dir.path()).filePath("minutes-source.txt");
    QFile source(content);
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("minutes of the meeting\n");
    source.close();
    ChatMessageEntry file;
    file.senderParticipantName = "Ann Lee";
    file.senderParticipantID = std::to_string(m_ann);
    file.messageText = "File Shared";
    file.chatMessageType = "File";
    file.sharedFileName = "minutes.txt";
    file.sharedFileID = "FileID_ann_minutes";
    file.sharedFileSize = 23;
    file.sharedFileURL = "https://conference.plix.example/chat/files/FileID_ann_minutes";
    file.recipientParticipantList = {std::to_string(m_ann), std::to_string(m_panel->getCurrentParticipantID())};
    file.isPrivate = true;
    QCOMPARE(m_control.qvstub_chatOfferFile(&file, content.toUtf8().constData()), 1);
    QQuickItem *accept = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (accept = findVisible(m_panel->chatMessageView()->rootObject(), "fileAction")) != nullptr, kWaitMs);
    QCOMPARE(accept->property("text").toString(), QString("Accept"));
    QVERIFY(saveScreenshot(m_panel, "chat", "file-offered"));
    QFileDialog *dialog = nullptr;
    QVERIFY(clickUntil(m_panel->chatMessageView(), "fileAction", [&] {
      return (dialog = m_panel->findChild<QFileDialog *>("saveFileDialog")) && dialog->isVisible();
    }));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(saveScreenshot(dialog, "chat", "save-dialog"));
    const QString target = QDir(m_dir.path()).filePath("minutes.txt");
    auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
    QVERIFY(name);
    // The user types into the dialog once it has the focus. The window
    // manager gives it the focus some time after it shows; typed before,
    // the path's leading folders ("/", "/tmp") stay selected in the list
    // (the dialog drops an earlier match only while the name has the
    // focus), and Return then opens the first of them instead of saving.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTRY_VERIFY_WITH_TIMEOUT(name->hasFocus(), kWaitMs);
    name->selectAll();
    QTest::keyClicks(name, target);
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatFileDownload").size(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target), kWaitMs);
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("minutes of the meeting\n"));
    QTRY_VERIFY_WITH_TIMEOUT(findVisible(m_panel->chatMessageView()->rootObject(), "folderIcon"), kWaitMs);
    QTest::qWait(300);
    QVERIFY(saveScreenshot(m_panel, "chat", "file-saved"));
  }

  // With the panel away, Ann's private message raises a notice; a click on
  // it brings the panel back on her conversation.
  void noticeOpensTheConversation() {
    QTest::mouseClick(m_bar->findChild<QPushButton *>("ChatButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_panel->isVisible(), kWaitMs);
    m_panel->participantDidSelect(0, QString(), true);
    ChatMessageEntry note;
    note.senderParticipantName = "Ann Lee";
    note.senderParticipantID = std::to_string(m_ann);
    note.messageText = "are you there?";
    note.chatMessageType = "Text";
    note.recipientParticipantList = {std::to_string(m_ann), std::to_string(m_panel->getCurrentParticipantID())};
    note.isPrivate = true;
    QCOMPARE(m_control.qvstub_chatPost(&note), 1);
    QWidget *toast = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((toast = visibleWindow("ToastDialog")) != nullptr, kWaitMs);
    QVERIFY(QTest::qWaitForWindowExposed(toast));
    QVERIFY(saveScreenshot(toast, "chat", "message-notice"));
    QTest::mouseClick(toast, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->isVisible(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("ToastDialog"), kWaitMs);
    QCOMPARE(m_panel->getSelectedParticipantID(), m_ann);
    QCOMPARE(m_panel->conversationHeader()->text(), QString("Ann Lee"));
    QStringList texts;
    for (int row = 0; row < m_panel->messages()->rowCount(); ++row)
      texts << m_panel->messages()->getMessageAt(row).messageText;
    QVERIFY(texts.contains("are you there?"));
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    QVERIFY(saveScreenshot(m_panel, "chat", "conversation-from-notice"));
  }

  // The user types a message while Ann sends one of a megabyte: it shows,
  // shortened, without taking the user's text or the keyboard away, and
  // the user's message goes out whole.
  void hugeMessageArrivesWhileTyping() {
    QWidget *view = m_panel->participantListView();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, rowPoint("All Participants", 100));
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->getSelectedParticipantID(), 0, kWaitMs);
    auto *input = m_panel->chatInput();
    QTest::mouseClick(input->viewport(), Qt::LeftButton);
    QTest::keyClicks(input, "half a sen");
    ChatMessageEntry huge;
    huge.senderParticipantName = "Ann Lee";
    huge.senderParticipantID = std::to_string(m_ann);
    huge.messageText = std::string(1 << 20, 'w');
    huge.chatMessageType = "Text";
    huge.recipientParticipantList = {"All"};
    huge.messageTimeStamp = QDateTime::currentMSecsSinceEpoch() + 3600000;
    QCOMPARE(m_control.qvstub_chatPost(&huge), 1);
    ChatMessageModel *rows = m_panel->messages();
    QTRY_VERIFY_WITH_TIMEOUT(rows->rowCount() > 0 && rows->getMessageAt(rows->rowCount() - 1).messageTimeStamp ==
                                                         huge.messageTimeStamp,
                             kWaitMs);
    const QString shown = rows->getMessageAt(rows->rowCount() - 1).messageText;
    QCOMPARE(shown.size(), 10240);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QTRY_VERIFY_WITH_TIMEOUT(findVisible(m_panel->chatMessageView()->rootObject(), "messageText"), kWaitMs);
    QCOMPARE(input->toPlainText(), QString("half a sen"));
    QCOMPARE(m_panel->focusWidget(), static_cast<QWidget *>(input));
    QTest::keyClicks(input, "tence");
    QTest::qWait(300);  // one more frame of the views
    QVERIFY(saveScreenshot(m_panel, "chat", "huge-message-while-typing"));
    const int sent = m_control.calls("ChatSendMessage").size();
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatSendMessage").size(), sent + 1, kWaitMs);
    QCOMPARE(ControllerTesting::callArguments(m_control, "ChatSendMessage", sent).value(0), QString("half a sentence"));
  }

  // The user chats with Ann alone when she leaves the meeting: the chat
  // goes back to everybody.
  void selectedParticipantLeaves() {
    QWidget *view = m_panel->participantListView();
    ParticipantListModel *model = m_panel->participants();
    const int row = model->indexOfParticipant(model->getParticipantByMeetingId(m_ann));
    QVERIFY(row > 1);
    const QPoint ann(100, row * kRowHeight + kRowHeight / 2);
    QTest::mouseMove(view, ann);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, ann);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->getSelectedParticipantID(), m_ann, kWaitMs);
    QCOMPARE(m_panel->conversationHeader()->text(), QString("Ann Lee"));
    QTest::qWait(300);  // one more frame of the views
    QVERIFY(saveScreenshot(m_panel, "chat", "chatting-with-ann"));
    QCOMPARE(m_control.qvstub_attendeeLeave(ControllerTesting::kDemoMeetingId, m_ann), 1);
    QTRY_COMPARE_WITH_TIMEOUT(model->getParticipantByMeetingId(m_ann).meetingParticipantID, 0, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->getSelectedParticipantID(), 0, kWaitMs);
    QCOMPARE(m_panel->conversationHeader()->text(), QString("All Participants"));
    QVERIFY(m_panel->chatInput()->isVisible());
    QTest::qWait(300);  // one more frame of the views
    QVERIFY(saveScreenshot(m_panel, "chat", "selected-participant-left"));
  }

  void dockedPanelIgnoresTheMouse() {
    m_panel->setDockedInVideoWindow(true);
    QCOMPARE(m_panel->findChild<QFrame *>("participantCountFrame")->height(), 0);
    const QPoint before = m_panel->pos();
    const QPoint grip = m_panel->mapToGlobal(QPoint(130, 200));
    sendMouse(m_panel, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    sendMouse(m_panel, QEvent::MouseMove, grip + QPoint(-100, 100), Qt::NoButton, Qt::LeftButton);
    sendMouse(m_panel, QEvent::MouseButtonRelease, grip + QPoint(-100, 100), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(m_panel->pos(), before);
    m_panel->setDockedInVideoWindow(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->findChild<QFrame *>("participantCountFrame")->height(), 30, kWaitMs);
  }

  // The internet goes and comes back: the bar says so while it is gone,
  // the chat's callbacks are asked for again, and messages go both ways.
  void chatGoesOnAfterTheNetworkReturns() {
    const QString noInternet = "Unable to connect to the Internet.\nPlease check and try again.";
    QVERIFY(m_network.setConnectivity(FakeNetworkManager::ConnectivityNone));
    AlertDialog *lost = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (lost = visibleAlert(noInternet)) != nullptr; }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(lost));
    QVERIFY(saveScreenshot(lost, "chat", "internet-lost"));
    const int listens = m_control.calls("ListenInterruptNodeStart").size();
    const int sent = m_control.calls("ChatSendMessage").size();
    QVERIFY(m_network.setConnectivity(FakeNetworkManager::ConnectivityFull));
    QTRY_VERIFY_WITH_TIMEOUT(!visibleAlert(noInternet), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatReconnectCallbacks").size(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ListenInterruptNodeStart").size(), listens + 1, kWaitMs);

    ChatMessageModel *rows = m_panel->messages();
    const auto shown = [rows](const QString &text) {
      for (int row = 0; row < rows->rowCount(); ++row)
        if (rows->getMessageAt(row).messageText.contains(text)) return true;
      return false;
    };
    auto *input = m_panel->chatInput();
    QTest::keyClicks(input, "back online");
    QTest::keyClick(input, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatSendMessage").size(), sent + 1, kWaitMs);
    // Ann, who left, comes back and answers everybody, the conversation
    // open since she left.
    m_ann = m_control.qvstub_attendeeJoin(ControllerTesting::kDemoMeetingId, "Ann", "Lee", 0, 4713);
    QVERIFY(m_ann > 0);
    QTRY_VERIFY_WITH_TIMEOUT(shownNames(m_panel).contains("Ann Lee"), kWaitMs);
    ChatMessageEntry answer;
    answer.senderParticipantName = "Ann Lee";
    answer.senderParticipantID = std::to_string(m_ann);
    answer.messageText = "welcome back";
    answer.chatMessageType = "Text";
    answer.recipientParticipantList = {"All"};
    answer.messageTimeStamp = QDateTime::currentMSecsSinceEpoch() + 1200000;
    QCOMPARE(m_control.qvstub_chatPost(&answer), 1);
    QVERIFY(shown("back online"));
    QTRY_VERIFY_WITH_TIMEOUT(shown("welcome back"), kWaitMs);
    QVERIFY(saveScreenshot(m_panel, "chat", "chat-after-the-internet-returned"));
  }

  // Esc asks the home bar to close the panel; Return does nothing.
  void escapeClosesThePanel() {
    QTest::keyClick(m_panel, Qt::Key_Return);
    QVERIFY(m_panel->isVisible());
    QTest::keyClick(m_panel, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!m_panel->isVisible(), kWaitMs);
  }
};

QTEST_MAIN(HomeChatTest)
#include "tst_homechat.moc"
