// The chat panel against the engine's simulated meeting chat: shared files
// (offer, the size limit, accept and save, downloads only from the meeting's
// file host, aborts, withdrawal, the spare copy), the meeting notices while
// the panel is away (stacking, heights, clicks that open a conversation)
// and the input frame that follows the input box's height.

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "chatwindows/chatdialog.h"
#include "chatwindows/customtextedit.h"
#include "chatwindows/toaststack.h"
#include "controllertesting.h"
#include "session/plixconference.h"
#include "shell/launchmodes.h"
#include "shell/launchwindows.h"
#include "shell/timings.h"

using namespace ControllerTesting;

namespace {

const int kWaitMs = 15000;
const qint64 kLimit = 104857600;
const char kFileHost[] = "https://conference.plix.example/chat/files/";

// A notice window that remembers what it was asked to show; it stands at
// a fixed bottom line so that the stack's places can be checked.
class FakeToast : public ChatToast {
 public:
  static constexpr int kBottom = 1000;
  explicit FakeToast(int height) : m_height(height) { resize(232, height); }
  void setToastType(int type, const QString &name, int count, const QString &text, bool isPrivate,
                    const QString &senderId) override {
    m_type = type;
    shownName = name;
    shownCount = count;
    shownText = text;
    m_private = isPrivate;
    m_sender = senderId;
  }
  int getToastType() const override { return m_type; }
  void closeToast() override {
    emit sig_destroyToast();
    close();
  }
  int panelHeight() const override { return m_height; }
  QPoint placeWhenNewest() const override { return QPoint(10, kBottom - m_height + 1); }
  // A left click on the notice's body.
  void click() {
    emit sig_destroyAllToasts();
    emit sig_displayChatWithMessageType(m_sender, m_private);
  }

  QString shownName, shownText;
  int shownCount = 0;

 private:
  int m_height;
  int m_type = 0;
  bool m_private = false;
  QString m_sender;
};

ChatToast *makeFakeToast(int height) { return new FakeToast(height); }

FakeToast *fake(ChatToast *toast) { return static_cast<FakeToast *>(toast); }

// Records the alerts the panel raises.
class RecordingAlert : public QDialog, public LaunchAlert {
 public:
  explicit RecordingAlert(QStringList *seen) : m_seen(seen) {}
  QDialog *launchDialog() override { return this; }
  void setTitle(QString) override {}
  void setDisplayImage(AlertImageType) override {}
  void setDescription(QString description) override { *m_seen << description; }
  void setSingleButtonMode(bool) override {}

 private:
  QStringList *m_seen;
};

// Opening a folder is the desktop's business: the test only notes it.
class FolderOpener : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl &url) { opened << url; }
};

}  // namespace

class ChatPanelTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  std::unique_ptr<ChatDialog> m_panel;
  QTemporaryDir m_dir;
  QStringList m_alerts;
  FolderOpener m_opener;
  int m_ann = 0;
  int m_fileCount = 0;

  QString makeFile(const QString &name, qint64 size) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write("content of " + name.toUtf8());
    // The rest is a hole: no 100 MB are written.
    if (size > file.size()) file.resize(size);
    return path;
  }

  // Ann shares a file; its content comes from a small file whatever the
  // size says.
  QString annOffersFile(const QString &name, qint64 size, const QString &url = QString(), bool isPrivate = false) {
    const QString fileId = QString("FileID_ann_%1").arg(++m_fileCount);
    const QString content = makeFile("offered-" + QString::number(m_fileCount), 0);
    ChatMessageEntry entry;
    entry.senderParticipantName = "Ann Lee";
    entry.senderParticipantID = std::to_string(m_ann);
    entry.messageText = "File Shared";
    entry.chatMessageType = "File";
    entry.sharedFileName = name.toStdString();
    entry.sharedFileID = fileId.toStdString();
    entry.sharedFileSize = size;
    entry.sharedFileURL = (url.isEmpty() ? kFileHost + fileId : url).toStdString();
    entry.isPrivate = isPrivate;
    entry.recipientParticipantList = recipients(isPrivate);
    if (m_control.qvstub_chatOfferFile(&entry, content.toUtf8().constData()) != 1) return QString();
    return fileId;
  }

  // As the engine delivers a message of Ann's: to everybody, or to the
  // user with Ann's id first.
  std::list<std::string> recipients(bool isPrivate) const {
    if (!isPrivate) return {"All"};
    return {std::to_string(m_ann), std::to_string(m_panel->getCurrentParticipantID())};
  }

  Chat_Message row(const QString &fileId) const {
    ChatMessageModel *rows = m_panel->messages();
    for (int i = 0; i < rows->rowCount(); ++i)
      if (rows->getMessageAt(i).sharedFileID == fileId) return rows->getMessageAt(i);
    return Chat_Message();
  }

  bool hasRow(const QString &fileId) const { return row(fileId).sharedFileID == fileId; }

  QFileDialog *saveDialog() const { return m_panel->findChild<QFileDialog *>("saveFileDialog"); }

  // Accepts Ann's file and saves it under the name in the test's folder.
  QString saveAs(const QString &fileId, const QString &name) {
    m_panel->acceptFileShared(fileId);
    QFileDialog *dialog = saveDialog();
    if (!dialog) return QString();
    const QString path = m_dir.filePath(name);
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
    return path;
  }

  void sendFile(const QString &path) {
    m_panel->onFileDropped(QFileInfo(path));
    m_panel->on_sendMessageButton_clicked();
  }

  QString lastSharedFileId() const {
    const QJsonArray shares = m_control.calls("ChatFileShare");
    return shares.isEmpty() ? QString() : shares.last().toObject().value("args").toArray().at(0).toString();
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    Q_INIT_RESOURCE(images);
    QVERIFY(prepare(m_control));
    m_control.qvstub_reset();
    Timings::instance().chatToastMs = 600000;
    LaunchState::instance().windows.createAlert = [this] { return new RecordingAlert(&m_alerts); };
    QDesktopServices::setUrlHandler("file", &m_opener, "open");
    enterMeeting();
    QSignalSpy chatUp(PlixConference::getInstance(), &PlixConference::sig_chatInitCompleted);
    m_panel = std::make_unique<ChatDialog>(nullptr);
    m_panel->setToastFactory(&makeFakeToast);
    QVERIFY(chatUp.wait(kWaitMs));
    m_ann = m_control.qvstub_attendeeJoin(kDemoMeetingId, "Ann", "Lee", 0, 4711);
    QVERIFY(m_ann > 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->isParticipantOnline(m_ann), kWaitMs);
    // The panel is never on screen here: every message raises a notice.
  }

  void cleanupTestCase() {
    QDesktopServices::unsetUrlHandler("file");
    m_panel.reset();
  }

  void cleanup() {
    m_panel->on_destroyAllToastMessages();
    m_alerts.clear();
  }

  // An own file of exactly the limit is shared and filed; one byte more is
  // refused with the size alert and clears the input.
  void ownFileUpToTheLimit() {
    const QString atLimit = makeFile("limit.bin", kLimit);
    sendFile(atLimit);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatFileShare").size(), 1, kWaitMs);
    const QString fileId = lastSharedFileId();
    QVERIFY(fileId.startsWith("FileID_"));
    QCOMPARE(callArguments(m_control, "ChatFileShare").value(1), atLimit);
    QTRY_COMPARE_WITH_TIMEOUT(row(fileId).fileProgress, 100, kWaitMs);
    QCOMPARE(row(fileId).sharedFileSize, kLimit);
    QCOMPARE(row(fileId).sharedFileName, QString("limit.bin"));
    QVERIFY(m_alerts.isEmpty());

    sendFile(makeFile("over.bin", kLimit + 1));
    QCOMPARE(m_alerts, QStringList{"Maximum limit [100 MB] on File size\nexceeded"});
    QVERIFY(m_panel->chatInput()->toPlainText().isEmpty());
    QTest::qWait(200);
    QCOMPARE(m_control.calls("ChatFileShare").size(), 1);
  }

  // Ann's file of 100 MB is offered, saved where the user says, downloaded
  // from its address and kept as a spare copy in the private folder.
  void offeredFileSaved() {
    const QString fileId = annOffersFile("report.pdf", kLimit);
    QTRY_VERIFY_WITH_TIMEOUT(hasRow(fileId), kWaitMs);
    QCOMPARE(row(fileId).fileProgress, -1);
    m_panel->acceptFileShared(fileId);
    QFileDialog *dialog = saveDialog();
    QVERIFY(dialog);
    QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QString("report.pdf"));
    // A second accept while the dialog is open opens no other.
    m_panel->acceptFileShared(fileId);
    QCOMPARE(m_panel->findChildren<QFileDialog *>().size(), 1);
    const QString path = m_dir.filePath("saved-report.pdf");
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatFileDownload").size(), 1, kWaitMs);
    const QStringList args = callArguments(m_control, "ChatFileDownload");
    QCOMPARE(args.value(0), fileId);
    QCOMPARE(args.last(), path);
    QTRY_COMPARE_WITH_TIMEOUT(row(fileId).fileProgress, 100, kWaitMs);
    QCOMPARE(row(fileId).localFilePath, path);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), kWaitMs);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().startsWith("content of offered-"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ChatDialog::spareCopyFolder() + "/" + fileId + "/report.pdf"), kWaitMs);
    const QFileInfo spareFolder(ChatDialog::spareCopyFolder());
    QVERIFY(!(spareFolder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther)));

    // The user deletes the saved file; showing its folder brings it back.
    QVERIFY(QFile::remove(path));
    m_panel->openDownloadedFileLocation(fileId);
    QVERIFY(QFile::exists(path));
    QCOMPARE(m_opener.opened.last(), QUrl::fromLocalFile(m_dir.path()));
  }

  // Cancelling the save dialog leaves the offer as it was.
  void cancelledSaveKeepsTheOffer() {
    const QString fileId = annOffersFile("notes.txt", 10);
    QTRY_VERIFY_WITH_TIMEOUT(hasRow(fileId), kWaitMs);
    const int downloads = m_control.calls("ChatFileDownload").size();
    m_panel->acceptFileShared(fileId);
    QVERIFY(saveDialog());
    saveDialog()->reject();
    QTRY_VERIFY(!saveDialog());
    QCOMPARE(row(fileId).fileProgress, -1);
    QCOMPARE(m_control.calls("ChatFileDownload").size(), downloads);
  }

  // Two files of the same name keep spare copies of their own.
  void spareCopiesOfSameNamedFiles() {
    const QString first = annOffersFile("same.txt", 10);
    const QString second = annOffersFile("same.txt", 10);
    QTRY_VERIFY_WITH_TIMEOUT(hasRow(second), kWaitMs);
    const QString firstPath = saveAs(first, "first-same.txt");
    QTRY_COMPARE_WITH_TIMEOUT(row(first).fileProgress, 100, kWaitMs);
    const QString secondPath = saveAs(second, "second-same.txt");
    for (const QString &fileId : {first, second})
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ChatDialog::spareCopyFolder() + "/" + fileId + "/same.txt"), kWaitMs);
    QFile::remove(firstPath);
    QFile::remove(secondPath);
    m_panel->openDownloadedFileLocation(first);
    m_panel->openDownloadedFileLocation(second);
    QFile a(firstPath), b(secondPath);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QVERIFY(a.readAll() != b.readAll());
  }

  // Only the meeting's own file host over https is downloaded from.
  void downloadsOnlyFromTheMeetingsFileHost_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("plain http") << "http://conference.plix.example/chat/files/x";
    QTest::newRow("other host") << "https://files.elsewhere.example/chat/files/x";
    QTest::newRow("look-alike host") << "https://conference.plix.example.evil.example/x";
    QTest::newRow("user info") << "https://conference.plix.example@evil.example/x";
    QTest::newRow("local file") << "file:///etc/passwd";
    QTest::newRow("no address") << "not a url";
  }
  void downloadsOnlyFromTheMeetingsFileHost() {
    QFETCH(QString, url);
    const QString fileId = annOffersFile("refused.txt", 10, url);
    QTRY_VERIFY_WITH_TIMEOUT(hasRow(fileId), kWaitMs);
    const int downloads = m_control.calls("ChatFileDownload").size();
    m_panel->acceptFileShared(fileId);
    QVERIFY(!saveDialog());
    QTest::qWait(100);
    QCOMPARE(m_control.calls("ChatFileDownload").size(), downloads);
    QCOMPARE(row(fileId).fileProgress, -1);
  }

  void meetingFileAddresses_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    const QString service = "https://Conference.Plix.Example/webconference/v3";
    QTest::newRow("same host") << "https://conference.plix.example/f/1" << true;
    QTest::newRow("host case") << "https://CONFERENCE.plix.example/f/1" << true;
    QTest::newRow("with port") << "https://conference.plix.example:8443/f/1" << true;
    QTest::newRow("sub-domain") << "https://files.conference.plix.example/f/1" << false;
    QTest::newRow("user info") << "https://user@conference.plix.example/f/1" << false;
    QTest::newRow("ftp") << "ftp://conference.plix.example/f/1" << false;
    QTest::newRow("empty") << "" << false;
  }
  void meetingFileAddresses() {
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(ChatConversations::isMeetingFileAddress(url, "https://Conference.Plix.Example/webconference/v3"),
             allowed);
    QVERIFY(!ChatConversations::isMeetingFileAddress(url, QString()));
  }

  // An aborted download is offered again; an aborted own upload goes; an
  // abort the engine could not make keeps the row and tells the user.
  void aborts() {
    const QString offered = annOffersFile("slides.odp", 2048);
    QTRY_VERIFY_WITH_TIMEOUT(hasRow(offered), kWaitMs);
    saveAs(offered, "slides.odp");
    QTRY_COMPARE_WITH_TIMEOUT(row(offered).fileProgress, 100, kWaitMs);
    m_panel->cancelFileShared(offered);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatFileDownloadAbort").size(), 1, kWaitMs);
    QCOMPARE(callArguments(m_control, "ChatFileDownloadAbort").value(0), offered);
    QTRY_COMPARE_WITH_TIMEOUT(row(offered).fileProgress, -1, kWaitMs);

    sendFile(makeFile("mine.txt", 5));
    const QString own = lastSharedFileId();
    QTRY_VERIFY_WITH_TIMEOUT(hasRow(own), kWaitMs);
    m_panel->cancelFileShared(own);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ChatFileShareAbort").size(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!hasRow(own), kWaitMs);

    QSignalSpy error(m_panel.get(), &ChatDialog::sig_chatHTTPError);
    FileShareStatus refused{offered.toStdString(), 2, 0x100};
    m_panel->on_fileStatusReceived(&refused);
    QCOMPARE(error.size(), 1);
    QCOMPARE(error.at(0).at(0).toString(), QString("Unable to abort file share"));
    QVERIFY(hasRow(offered));
  }

  // Withdrawing an own file removes it here and tells the others.
  void ownFileWithdrawn() {
    sendFile(makeFile("withdrawn.txt", 5));
    const QString own = lastSharedFileId();
    QTRY_COMPARE_WITH_TIMEOUT(row(own).fileProgress, 100, kWaitMs);
    m_panel->removeSharedFile(own);
    QTRY_VERIFY_WITH_TIMEOUT(!hasRow(own), kWaitMs);
    QCOMPARE(callArguments(m_control, "ChatFileUnShare").value(0), own);
    QCOMPARE(callArguments(m_control, "ChatFileUnShare").value(1), QString("withdrawn.txt"));
  }

  // Transfer progress reaches the row as it comes.
  void progressShown() {
    const QString fileId = annOffersFile("big.iso", kLimit);
    QTRY_VERIFY_WITH_TIMEOUT(hasRow(fileId), kWaitMs);
    for (int percent : {0, 37, 99}) {
      FileShareStatus status{fileId.toStdString(), 0, percent};
      m_panel->on_fileStatusReceived(&status);
      QCOMPARE(row(fileId).fileProgress, percent);
    }
    FileShareStatus done{fileId.toStdString(), 1, 0};
    m_panel->on_fileStatusReceived(&done);
    QCOMPARE(row(fileId).fileProgress, 100);
  }

  // --- Notices ---------------------------------------------------------------------------------

  void chatToastHeights_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lineFeeds");
    QTest::addColumn<int>("height");
    QTest::newRow("160 px") << 160 << 0 << 52;
    QTest::newRow("161 px") << 161 << 0 << 61;
    QTest::newRow("320 px") << 320 << 0 << 61;
    QTest::newRow("321 px") << 321 << 0 << 70;
    QTest::newRow("one line feed") << 20 << 1 << 61;
    QTest::newRow("one line feed, 320 px") << 320 << 1 << 61;
    QTest::newRow("two line feeds") << 20 << 2 << 70;
  }
  void chatToastHeights() {
    QFETCH(int, width);
    QFETCH(int, lineFeeds);
    QFETCH(int, height);
    QCOMPARE(ChatDialog::chatToastHeightFor(width, lineFeeds), height);
  }

  // Newest at the bottom with 5 free rows between neighbours; a fifth
  // pushes the oldest out; closing the bottom one lets the others down,
  // closing the top one moves nothing.
  void toastsStackAndRestack() {
    ToastStack stack(&makeFakeToast);
    auto top = [](ChatToast *toast) { return toast->y(); };
    auto bottom = [](ChatToast *toast) { return toast->y() + toast->panelHeight() - 1; };
    QList<ChatToast *> made;
    for (int height : {36, 52, 61, 70}) made << stack.show(height, ChatMessage, "Ann", 0, "hi", false, "1");
    QCOMPARE(stack.toasts(), (QList<ChatToast *>{made[3], made[2], made[1], made[0]}));
    QCOMPARE(bottom(made[3]), FakeToast::kBottom);
    for (int i = 0; i < 3; ++i) QCOMPARE(top(made[i + 1]) - bottom(made[i]), 0 + 5 + 1);
    for (int i = 0; i < 4; ++i) QCOMPARE(made[i]->getToastPosition(), 4 - i);

    ChatToast *fifth = stack.show(36, FileReceived, "a.txt", 0, QString(), false, "1");
    QCOMPARE(stack.toasts(), (QList<ChatToast *>{fifth, made[3], made[2], made[1]}));
    QCOMPARE(bottom(fifth), FakeToast::kBottom);
    QCOMPARE(top(fifth) - bottom(made[3]), 6);

    fifth->closeToast();
    QCOMPARE(stack.toasts(), (QList<ChatToast *>{made[3], made[2], made[1]}));
    QCOMPARE(bottom(made[3]), FakeToast::kBottom);
    QCOMPARE(made[1]->getToastPosition(), 3);
    const int before = top(made[3]);
    made[1]->closeToast();
    QCOMPARE(top(made[3]), before);
    QCOMPARE(stack.toasts().size(), 2);
  }

  // A message arriving while the panel is away raises a notice with its
  // plain text; a click closes every notice and opens the conversation:
  // the sender's for a private message, the public one otherwise.
  void toastClickOpensTheConversation_data() {
    QTest::addColumn<bool>("isPrivate");
    QTest::newRow("public") << false;
    QTest::newRow("private") << true;
  }
  void toastClickOpensTheConversation() {
    QFETCH(bool, isPrivate);
    m_panel->hide();
    m_panel->participantDidSelect(0, QString(), true);
    ChatMessageEntry entry;
    entry.senderParticipantName = "Ann Lee";
    entry.senderParticipantID = std::to_string(m_ann);
    entry.messageText = "<b>look</b>";
    entry.chatMessageType = "Text";
    entry.isPrivate = isPrivate;
    entry.recipientParticipantList = recipients(isPrivate);
    QCOMPARE(m_control.qvstub_chatPost(&entry), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->toasts()->toasts().size(), 1, kWaitMs);
    m_panel->displayHandRaiseToast("Bo Berg");
    QCOMPARE(m_panel->toasts()->toasts().size(), 2);
    FakeToast *toast = fake(m_panel->toasts()->toasts().last());
    QCOMPARE(toast->getToastType(), int(ChatMessage));
    QCOMPARE(toast->shownName, QString("Ann Lee"));
    QCOMPARE(toast->shownText, QString("<b>look</b>"));
    QSignalSpy bubble(m_panel.get(), &ChatDialog::sig_chatBubble);
    toast->click();
    QVERIFY(m_panel->toasts()->toasts().isEmpty());
    QVERIFY(m_panel->isVisible());
    QCOMPARE(m_panel->getSelectedParticipantID(), isPrivate ? m_ann : 0);
    QCOMPARE(m_panel->conversationHeader()->text(), isPrivate ? QString("Ann Lee") : QString("All Participants"));
    QCOMPARE(bubble.size(), 1);
    QCOMPARE(bubble.at(0).at(0).toBool(), false);
    m_panel->hide();
  }

  // A file from Ann raises a file notice; a second join is taken in by the
  // join notice on screen.
  void fileAndJoinNotices() {
    m_panel->on_destroyAllToastMessages();  // nothing to close is fine
    annOffersFile("agenda.txt", 10);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->toasts()->toasts().size(), 1, kWaitMs);
    QCOMPARE(fake(m_panel->toasts()->toasts().first())->shownName, QString("agenda.txt"));
    QCOMPARE(m_panel->toasts()->toasts().first()->getToastType(), int(FileReceived));

    const int bo = m_control.qvstub_attendeeJoin(kDemoMeetingId, "Bo", "Berg", 0, 4713);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->toasts()->count({ParticipantJoined}), 1, kWaitMs);
    const int cy = m_control.qvstub_attendeeJoin(kDemoMeetingId, "Cy", "Cole", 0, 4714);
    QVERIFY(bo > 0 && cy > 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->toasts()->count({ParticipantsJoined}), 1, kWaitMs);
    QCOMPARE(m_panel->toasts()->toasts().size(), 2);
    QCOMPARE(fake(m_panel->toasts()->toasts().first())->shownCount, m_panel->participants()->rowCount() + 1);
  }

  // Growing input box: the message frame and the input frame grow with it.
  void inputFramesFollowTheInputHeight() {
    auto *messageFrame = m_panel->findChild<QFrame *>("messageFrame");
    auto *inputFrame = m_panel->findChild<QFrame *>("frame");
    const int messageHeight = messageFrame->height();
    const int inputHeight = inputFrame->height();
    m_panel->updateUIOnTextEditHeightChanged(-20.f);
    QCOMPARE(messageFrame->height(), messageHeight + 20);
    QCOMPARE(inputFrame->height(), inputHeight + 20);
    QCOMPARE(messageFrame->minimumHeight(), messageFrame->maximumHeight());
    // Sums are cut toward zero.
    m_panel->updateUIOnTextEditHeightChanged(19.6f);
    QCOMPARE(messageFrame->height(), messageHeight);
    QCOMPARE(inputFrame->height(), inputHeight);
  }
};

QTEST_MAIN(ChatPanelTest)
#include "tst_chatpanel.moc"
