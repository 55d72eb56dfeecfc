// The chat panel's conversation store and typing set, without the panel:
// how texts become HTML and links, where sent, received and history
// messages are filed and merged, which rows the chat view shows, file
// withdrawals, and the typists the typing line names.

#include <QSignalSpy>
#include <QtTest>

#include "chat/chatconversations.h"
#include "chat/chattypists.h"

namespace {

// Feeds a fresh conversation store with received batches, own sends and history pages, and checks
// what it files and what it shows. The store keeps messages by conversation key, 0 for the public
// one and otherwise the other participant's id, and writes the rows of the conversation on display
// into the model, so cases look at the stored map, the rows or both. Time stamps are plain numbers
// of milliseconds chosen by the case, so merging and order follow from them and not from the
// clock. The typing set shares no state with the store and gets its notices directly.
constexpr int kSelf = 7;

// The private flag follows from the first recipient: {"All"} gives false, {"25", "7"} gives true.
// The list must not be empty, because front() is read without a check. The name "Sender 3" for id
// 3 is what the private copy case expects back.
ChatMessageEntry entry(const std::string &sender, const std::string &text, qint64 ts,
                       std::list<std::string> recipients = {"All"}, const std::string &type = "Text") {
  ChatMessageEntry e;
  e.senderParticipantName = "Sender " + sender;
  e.senderParticipantID = sender;
  e.messageText = text;
  e.chatMessageType = type;
  e.recipientParticipantList = std::move(recipients);
  e.messageTimeStamp = ts;
  e.displayTimeString = "9:00 AM";
  e.isPrivate = e.recipientParticipantList.front() != "All";
  return e;
}

// A share and its withdrawal differ in the text, "File Shared" or "File UnShared", and belong
// together through the file id. Both are public and of type "File"; a case that needs another type
// changes it afterwards.
ChatMessageEntry fileEntry(const std::string &sender, const std::string &text, const std::string &fileId, qint64 ts) {
  ChatMessageEntry e = entry(sender, text, ts, {"All"}, "File");
  e.sharedFileID = fileId;
  e.sharedFileName = "notes.pdf";
  e.sharedFileSize = 2048;
  return e;
}

// Reads the shown rows from top to bottom, so one comparison covers the number of rows, their
// order and the merged text.
QStringList texts(const ChatMessageModel &model) {
  QStringList result;
  for (int row = 0; row < model.rowCount(); ++row) result << model.getMessageAt(row).messageText;
  return result;
}

// The fields are filled by position: name, id, status, recipient. Recipient "0" addresses
// everybody, any other id one person.
PresenceStatusEntry notice(const std::string &id, const std::string &status, const std::string &recipient) {
  return PresenceStatusEntry{"Name " + id, id, status, recipient};
}

}  // namespace

class ChatConversationsTest : public QObject {
  Q_OBJECT

  ChatMessageModel *model = nullptr;
  // Works on the model through a plain pointer, so the model has to live longer than the store.
  ChatConversations *store = nullptr;

 private slots:
  // Qt Test calls this before each test function and again before each data row, so no messages
  // carry over from one row to the next. The own id goes in as a callable, not as a number.
  void init() {
    model = new ChatMessageModel;
    store = new ChatConversations(model, nullptr, [] { return kSelf; });
  }
  // Reverse order of creation: the store goes first, while the model it points to still exists.
  void cleanup() {
    delete store;
    delete model;
  }

  // The columns are the typed text, whether it is an own message, and the exact HTML expected. The
  // sent flag changes the link colour: #FFF for own messages, #564F82 for received ones.
  void htmlOfText_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("html");
    QTest::newRow("markup and ampersand escaped") << "<b>x</b> & \"y\"" << true
                                                  << "&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;";
    // The two orders of the same characters differ: "\r\n" becomes two breaks, "\n\r" one.
    QTest::newRow("CR LF is two breaks, LF CR one") << "a\r\nb\n\rc" << true << "a<br><br>b<br>c";
    QTest::newRow("tab") << "a\tb" << true << "a&nbsp;&nbsp;&nbsp;&nbsp;b";
    QTest::newRow("www link gets http address, shown without")
        << "see www.example.com now" << false
        << "see <a href='http://www.example.com' style=color:#564F82;text-decoration:underline;>www.example.com</a> "
           "now";
    QTest::newRow("link with port, sent colour")
        << "http://host:8080/a" << true
        << "<a href='http://host:8080/a' style=color:#FFF;text-decoration:underline;>http://host:8080/a</a>";
    // The address stands between single quotes, so an apostrophe inside it has to become &#39; or
    // the attribute would end early and the rest would be read as further attributes. In the
    // visible text the apostrophe ends nothing and stays as typed.
    QTest::newRow("quote cannot leave the address attribute")
        << "http://x.org/a'onmouseover='alert(1)" << false
        << "<a href='http://x.org/a&#39;onmouseover=&#39;alert(1)' style=color:#564F82;text-decoration:underline;>"
           "http://x.org/a'onmouseover='alert(1)</a>";
    // The link runs on to the next white space, so the closing tag becomes part of the address,
    // escaped there and in the visible text alike.
    QTest::newRow("script tag stays text") << "<script>http://a.b</script>" << false
                                           << "&lt;script&gt;<a href='http://a.b&lt;/script&gt;' "
                                              "style=color:#564F82;text-decoration:underline;>http://a.b&lt;/script&gt;"
                                              "</a>";
  }
  void htmlOfText() {
    QFETCH(QString, plain);
    QFETCH(bool, sent);
    QFETCH(QString, html);
    QCOMPARE(ChatConversations::toHtml(plain, sent), html);
  }

  // The part after the last separator is kept, then its leading dots and spaces go:
  // "../../home/u/.bashrc" becomes ".bashrc" and then "bashrc". Where nothing is left, as with
  // ".." or "dir/", the name "file" stands in. A backslash separates folders as well as a slash
  // does.
  void safeFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "notes.pdf" << "notes.pdf";
    QTest::newRow("folders") << "../../home/u/.bashrc" << "bashrc";
    QTest::newRow("hidden behind folders") << "../../.bash_aliases" << "bash_aliases";
    QTest::newRow("dots and spaces") << ". .. .profile" << "profile";
    QTest::newRow("dots only") << "..." << "file";
    QTest::newRow("backslashes") << "..\\..\\evil.exe" << "evil.exe";
    QTest::newRow("dot dot") << ".." << "file";
    QTest::newRow("trailing separator") << "dir/" << "file";
    // The \x01 escape ends at the dot, which is no hex digit, so the name holds two control
    // characters, the line feed and 0x01; both are dropped.
    QTest::newRow("control characters") << QString("a\nb\x01.txt") << "ab.txt";
  }
  void safeFileName() {
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(ChatConversations::safeFileName(name), safe);
  }

  // The first recipient decides: {"25", "7"} gives 25, and the own id 7 behind it has no say. An
  // empty list or a first entry that is no number gives 0, the key of the public conversation.
  void conversationKey_data() {
    QTest::addColumn<QStringList>("recipients");
    QTest::addColumn<int>("key");
    QTest::newRow("All") << QStringList{"All"} << 0;
    QTest::newRow("empty") << QStringList{} << 0;
    QTest::newRow("private") << QStringList{"25", "7"} << 25;
    QTest::newRow("not a number") << QStringList{"x"} << 0;
  }
  void conversationKey() {
    QFETCH(QStringList, recipients);
    QFETCH(int, key);
    std::list<std::string> list;
    for (const QString &r : recipients) list.push_back(r.toStdString());
    QCOMPARE(ChatConversations::conversationKeyOf(list), key);
  }

  // Own texts join inside the four-minute window; files, received texts
  // and copies of public messages never join.
  void sentMessagesMerge_data() {
    // The window is 4 * 60 * 1000 = 240000 ms and its end lies outside: a gap of 239999 still
    // joins, 240000 does not. The file row has a gap of 10 ms, so the file alone is the reason for
    // its second bubble.
    QTest::addColumn<qint64>("gap");
    QTest::addColumn<bool>("secondIsFile");
    QTest::addColumn<int>("rows");
    QTest::newRow("239999 ms apart: one bubble") << qint64(239999) << false << 1;
    QTest::newRow("240000 ms apart: two") << qint64(240000) << false << 2;
    QTest::newRow("a file is never joined") << qint64(10) << true << 2;
  }
  // A null attachment makes a plain text message. The update signal is counted as two in all rows,
  // since a send that joins the bubble before it changes the view just as a new bubble does.
  void sentMessagesMerge() {
    QFETCH(qint64, gap);
    QFETCH(bool, secondIsFile);
    QFETCH(int, rows);
    QSignalSpy updated(store, &ChatConversations::sig_chatListIsUpdated);
    store->addSentMessage("one", {"All"}, 1000000, nullptr);
    ChatConversations::Attachment file{"f1", "/tmp/a.txt", "a.txt", 10};
    store->addSentMessage("two", {"All"}, 1000000 + gap, secondIsFile ? &file : nullptr);
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(updated.count(), 2);
    if (rows == 1) QCOMPARE(texts(*model), QStringList{"one<br>two"});
  }

  // The three stamps lie 1 ms apart in the same conversation, so time cannot keep the texts apart.
  // "again" does not reach back over "mine" to "theirs" either, although both come from
  // participant 3.
  void ownTextIsNotJoinedToOthers() {
    store->receive(ReceivedMessage{{entry("3", "theirs", 1000)}, {}}, true);
    store->addSentMessage("mine", {"All"}, 1001, nullptr);
    store->receive(ReceivedMessage{{entry("3", "again", 1002)}, {}}, true);
    QCOMPARE(texts(*model), (QStringList{"theirs", "mine", "again"}));
  }

  // The own message was filed when it was sent, so its copy from the service must leave no row and
  // no stored entry. The empty() test comes first because at(0) throws where no public
  // conversation has been made yet.
  void ownEchoIsDropped() {
    store->receive(ReceivedMessage{{entry(std::to_string(kSelf), "echo", 1000)}, {}}, true);
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(store->conversations().empty() || store->conversations().at(0).empty());
  }

  // A received message for a conversation not shown raises the bubble of
  // the sender (private) or of everybody (public), and shows nothing.
  void receivedElsewhereRaisesBubble_data() {
    QTest::addColumn<int>("shown");
    QTest::addColumn<QStringList>("recipients");
    QTest::addColumn<int>("bubble");
    QTest::newRow("private while public shown") << 0 << QStringList{"3", "7"} << 3;
    QTest::newRow("public while private shown") << 3 << QStringList{"All"} << 0;
  }
  // The shown conversation is set before the message arrives, since the store compares the two on
  // receipt. With 3 on display a message to "All" raises bubble 0; with 0 on display one to {"3",
  // "7"} raises bubble 3.
  void receivedElsewhereRaisesBubble() {
    QFETCH(int, shown);
    QFETCH(QStringList, recipients);
    QFETCH(int, bubble);
    store->setSelectedParticipantId(shown);
    std::list<std::string> list;
    for (const QString &r : recipients) list.push_back(r.toStdString());
    QSignalSpy bubbles(store, &ChatConversations::sig_showBubble);
    store->receive(ReceivedMessage{{entry("3", "hi", 1000, list)}, {}}, true);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(bubbles.count(), 1);
    QCOMPARE(bubbles.at(0).at(0).toInt(), bubble);
  }

  // The second argument of receive() says whether the panel is in view: true raises no toast. In
  // the later batch the text raises one and the file withdrawal none, so the count is 1 for two
  // messages.
  void toastsOnlyWhilePanelAway() {
    QSignalSpy toasts(store, &ChatConversations::sig_toastRequested);
    store->receive(ReceivedMessage{{entry("3", "seen", 1000)}, {}}, true);
    QCOMPARE(toasts.count(), 0);
    store->receive(ReceivedMessage{{entry("4", "away", 2000), fileEntry("4", "File UnShared", "f9", 2001)}, {}},
                   false);
    QCOMPARE(toasts.count(), 1);
    QCOMPARE(toasts.at(0).at(0).value<Chat_Message>().messageText, QString("away"));
    // Shown conversation: the message is added while the panel is away too.
    QCOMPARE(texts(*model), (QStringList{"seen", "away"}));
  }

  // Two messages of the same millisecond are both kept, and a live merge
  // rewrites the row of the merged message.
  void sameMillisecondMessagesStayApart() {
    // Both messages carry stamp 5000, so a stamp does not identify a message. Loading the
    // conversation refills the rows from the store, which shows that the stored order is kept too.
    // The text at 5001 has to change row 1; a search by stamp alone would stop at row 0, "from
    // three".
    store->receive(ReceivedMessage{{entry("3", "from three", 5000), entry("4", "from four", 5000)}, {}}, true);
    QCOMPARE(store->conversations().at(0).size(), size_t(2));
    store->loadConversation(0);
    QCOMPARE(texts(*model), (QStringList{"from three", "from four"}));
    store->receive(ReceivedMessage{{entry("4", "more", 5001)}, {}}, true);
    QCOMPARE(texts(*model), (QStringList{"from three", "from four<br>more"}));
  }

  // History pages show top to bottom in delivered order above older rows;
  // an older text of the same participant joins in front however old.
  void historyPagesAndMerges() {
    // Pages come newest first, so 9000 stands before 8000 in the list and below it in the view.
    // The page itself must stay as delivered, and the update signal carries true for it. The later
    // page joins "older" because both are from participant 4 and "older" is the top row. An empty
    // page returns false.
    QSignalSpy updated(store, &ChatConversations::sig_chatListIsUpdated);
    store->receive(ReceivedMessage{{entry("3", "live", 100000000)}, {}}, true);
    HistoryMessageList page{{entry("5", "newer", 9000), entry("4", "older", 8000)}};
    const HistoryMessageList delivered = page;
    QVERIFY(store->fileHistoryPage(page, nullptr));
    QCOMPARE(texts(*model), (QStringList{"older", "newer", "live"}));
    QCOMPARE(page.messages.front().messageText, delivered.messages.front().messageText);
    QCOMPARE(updated.takeLast().at(0).toBool(), true);
    QVERIFY(store->fileHistoryPage(HistoryMessageList{{entry("4", "hours before", 10)}}, nullptr));
    QCOMPARE(texts(*model), (QStringList{"hours before<br>older", "newer", "live"}));
    QCOMPARE(store->conversations().at(0).size(), size_t(3));
    QVERIFY(!store->fileHistoryPage(HistoryMessageList{}, nullptr));
  }

  // A page the service hands out again, or one holding a message that came
  // live, files each message once; the same words sent later are a message
  // of their own.
  void repeatedDeliveriesFiledOnce() {
    // The first entry of the page equals the live message in sender, stamp and text, so it is
    // already filed. Neighbouring messages have different senders, which rules out merging: three
    // rows mean three messages. In the last batch the repeat is dropped without a toast, while
    // "live" from participant 6 at 60000 is new and raises the one counted.
    store->receive(ReceivedMessage{{entry("4", "live", 50000)}, {}}, true);
    const HistoryMessageList page{{entry("4", "live", 50000), entry("5", "note 1", 2000), entry("3", "note 0", 1000)}};
    for (int time = 0; time < 3; ++time) QVERIFY(store->fileHistoryPage(page, nullptr));
    QCOMPARE(texts(*model), (QStringList{"note 0", "note 1", "live"}));
    QCOMPARE(store->conversations().at(0).size(), size_t(3));
    QSignalSpy toasts(store, &ChatConversations::sig_toastRequested);
    store->receive(ReceivedMessage{{entry("4", "live", 50000), entry("6", "live", 60000)}, {}}, false);
    QCOMPARE(texts(*model), (QStringList{"note 0", "note 1", "live", "live"}));
    QCOMPARE(toasts.count(), 1);
  }

  // History of a private conversation is filed under it, merged inside
  // it, and never shown in the public view.
  void privateHistoryStaysInItsConversation() {
    // Key 25 comes from the first recipient. The page lists "b" (2000) before "a" (1000), yet the
    // merged entry reads "a<br>b", because the older text is put in front. One stored entry under
    // each key shows that neither conversation took a message of the other.
    store->receive(ReceivedMessage{{entry("3", "public", 100000)}, {}}, true);
    HistoryMessageList page{{entry("25", "b", 2000, {"25", "7"}), entry("25", "a", 1000, {"25", "7"})}};
    store->fileHistoryPage(page, nullptr);
    QCOMPARE(texts(*model), QStringList{"public"});
    QCOMPARE(store->conversations().at(25).size(), size_t(1));
    QCOMPARE(store->conversations().at(0).size(), size_t(1));
    store->setSelectedParticipantId(25);
    store->loadConversation(25);
    QCOMPARE(texts(*model), QStringList{"a<br>b"});
  }

  // Participant 4 is missing from the status list and counts as offline; participant 3 is found
  // there with "ONLINE" in capitals. Row 0 is "b", the older message at 500, so the online sender
  // is in row 1.
  void historyOnlineFromStatusList() {
    HistoryStatusList statuses;
    statuses.statuses["3"] = notice("3", "ONLINE", "0");
    store->fileHistoryPage(HistoryMessageList{{entry("3", "a", 1000), entry("4", "b", 500)}}, &statuses);
    QCOMPARE(model->getMessageAt(0).isOnline, false);
    QCOMPARE(model->getMessageAt(1).isOnline, true);
  }

  // A withdrawal acts only on a file message and only from its sharer.
  void fileWithdrawal_data() {
    QTest::addColumn<QString>("withdrawer");
    QTest::addColumn<QString>("noticeType");
    QTest::addColumn<int>("rowsLeft");
    QTest::newRow("sharer withdraws") << "3" << "File" << 0;
    QTest::newRow("another participant cannot") << "4" << "File" << 1;
    QTest::newRow("a text is no notice") << "3" << "Text" << 2;
  }
  // A notice from somebody else leaves the file row and adds none of its own: 1 row. With type
  // "Text" the same words are an ordinary message and become a row beside the file: 2 rows.
  void fileWithdrawal() {
    QFETCH(QString, withdrawer);
    QFETCH(QString, noticeType);
    QFETCH(int, rowsLeft);
    store->receive(ReceivedMessage{{fileEntry("3", "File Shared", "f1", 1000)}, {}}, true);
    QCOMPARE(model->getMessageAt(0).iconFilePath.isEmpty(), false);
    ChatMessageEntry unshare = fileEntry(withdrawer.toStdString(), "File UnShared", "f1", 2000);
    unshare.chatMessageType = noticeType.toStdString();
    store->receive(ReceivedMessage{{unshare}, {}}, true);
    QCOMPARE(model->rowCount(), rowsLeft);
  }

  // The withdrawal finds no row to remove yet, so the store has to remember it for f1 until the
  // older share turns up.
  void historyUnshareKeepsOutEarlierShare() {
    // Newest first: the withdrawal is handled before the share.
    store->fileHistoryPage(
        HistoryMessageList{{fileEntry("3", "File UnShared", "f1", 2000), fileEntry("3", "File Shared", "f1", 1000)}},
        nullptr);
    QCOMPARE(model->rowCount(), 0);
  }

  // The message is looked up by sender id and time stamp, and the sender's name is returned. A
  // second call returns the name again without a second copy; stamp 1 matches nothing and gives an
  // empty string. The answer comes 1 ms after the copied question from the same sender, so it
  // would join if the copy were open to merging.
  void privateReplyCopiesOnce() {
    store->receive(ReceivedMessage{{entry("3", "question", 4000)}, {}}, true);
    QCOMPARE(store->copyPublicMessageToPrivate(3, 4000), QString("Sender 3"));
    QCOMPARE(store->copyPublicMessageToPrivate(3, 4000), QString("Sender 3"));
    QCOMPARE(store->conversations().at(3).size(), size_t(1));
    QVERIFY(store->copyPublicMessageToPrivate(3, 1).isEmpty());
    // The copy is never merged into.
    store->setSelectedParticipantId(3);
    store->loadConversation(3);
    store->receive(ReceivedMessage{{entry("3", "answer", 4001, {"3", "7"})}, {}}, true);
    QCOMPARE(texts(*model), (QStringList{"question", "answer"}));
  }

  // The change is made by a callback on the message found by its file id, and has to show in the
  // row and in the stored message alike. Removing f1 leaves the text of participant 4 in place.
  void fileProgressUpdatesItsRow() {
    store->receive(ReceivedMessage{{fileEntry("3", "File Shared", "f1", 1000), entry("4", "x", 1001)}, {}}, true);
    store->updateFileMessage("f1", [](Chat_Message &m) { m.fileProgress = 40; });
    QCOMPARE(model->getMessageAt(0).fileProgress, 40);
    QCOMPARE(store->getMessageByFileId(0, "f1").fileProgress, 40);
    store->removeFileMessage("f1");
    QCOMPARE(texts(*model), QStringList{"x"});
  }

  // The typing line is recomputed from all typists: one going idle leaves
  // the other named.
  void typistsRecomputed() {
    // Participants 3 and 4 type to everybody, 5 types to the own id 7, and the own notice is
    // refused. Upper and lower case do not matter in the status. visibleTypists() names those
    // typing in the given conversation; markedTypists() maps those typing elsewhere to the key of
    // that place, so 5 is marked with 5 while 0 is shown, and 4 with 0 while 5 is shown. "Online"
    // is neither typing nor idle and returns false.
    ChatTypists typists;
    const QString own = "7";
    QVERIFY(typists.handleNotice("3", notice("3", "typing", "0"), own));
    QVERIFY(typists.handleNotice("4", notice("4", "Typing", "0"), own));
    QVERIFY(typists.handleNotice("5", notice("5", "typing", "7"), own));
    QVERIFY(!typists.handleNotice("7", notice("7", "typing", "0"), own));
    QCOMPARE(typists.visibleTypists(0, own), (QStringList{"3", "4"}));
    QCOMPARE(typists.visibleTypists(5, own), QStringList{"5"});
    QCOMPARE(typists.markedTypists(0, own), (std::map<QString, int>{{"5", 5}}));
    QVERIFY(typists.handleNotice("3", notice("3", "IDLE", "0"), own));
    QCOMPARE(typists.visibleTypists(0, own), QStringList{"4"});
    QCOMPARE(typists.markedTypists(5, own), (std::map<QString, int>{{"4", 0}}));
    QVERIFY(!typists.handleNotice("4", notice("4", "Online", "0"), own));
  }
};

// Runs the cases under a QCoreApplication, without a display. The moc include after it is needed
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(ChatConversationsTest)
#include "tst_chatconversations.moc"
