// The chat panel against the engine's simulated meeting chat: shared files
// (offer, the size limit, accept and save, downloads only from the meeting's
// file host, aborts, withdrawal, the spare copy), the meeting notices while
// the panel is away (stacking, heights, clicks that open a conversation)
// and the input frame that follows the input box's height.

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "chatwindows/chatdialog.h"
#include "chatwindows/customtextedit.h"
#include "chatwindows/toaststack.h"
#include "controllertesting.h"
#include "session/plixconference.h"
#include "sharingwindows/remotecontrolinterface.h"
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

QQuickItem *findItem(QQuickItem *item, const QString &name, const std::function<bool(QQuickItem *)> &fits) {
  if (!item) return nullptr;
  if (item->objectName() == name && fits(item)) return item;
  for (QQuickItem *child : item->childItems())
    if (QQuickItem *found = findItem(child, name, fits)) return found;
  return nullptr;
}

// The participant row whose name reads text.
QQuickItem *participantRow(ChatDialog *panel, const QString &text) {
  QQuickItem *name = findItem(panel->participantListView()->rootObject(), "participantName",
                              [&](QQuickItem *item) { return item->property("text").toString() == text; });
  return name ? name->parentItem() : nullptr;
}

// The "All Participants" row, whatever count its name shows.
QQuickItem *allParticipantsRow(ChatDialog *panel) {
  QQuickItem *name = findItem(panel->participantListView()->rootObject(), "participantName", [](QQuickItem *item) {
    return item->property("text").toString().startsWith("All Participants");
  });
  return name ? name->parentItem() : nullptr;
}

QQuickItem *childNamed(QQuickItem *item, const QString &name) {
  return findItem(item, name, [](QQuickItem *) { return true; });
}

// A left click of the real view at an item's centre.
void clickItem(QQuickWidget *view, QQuickItem *item) {
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// The file name of the kind picture a row shows (still or animated).
QString kindPicture(QQuickItem *row) {
  for (const char *name : {"kindIcon", "kindAnimation"})
    if (QQuickItem *icon = findItem(row, name, [](QQuickItem *item) { return item->isVisible(); }))
      return icon->property("source").toUrl().fileName();
  return QString();
}

Conf_Meeting_Participant listRow(int type, int meetingId, int confId, int roleCode, const QString &name) {
  Conf_Meeting_Participant p;
  p.participantType = type;
  p.meetingParticipantID = meetingId;
  p.confParticipantID = confId;
  p.participantRoleId = roleCode;
  p.participantName = name;
  p.meetingRole = type == 1 ? QString() : QString("Attendee");
  p.confRole = confId ? QString("ConferenceAttendee") : QString();
  p.attendeePin = 9000 + meetingId;
  p.isJoined = true;
  return p;
}

FakeToast *fake(ChatToast *toast) { return static_cast<FakeToast *>(toast); }

// The panel on screen while a test looks at its views (a hidden view lays
// nothing out); hidden again afterwards, as the other tests want it.
class ShownPanel {
 public:
  explicit ShownPanel(QWidget *panel) : m_panel(panel) {
    m_panel->show();
    QTest::qWaitForWindowExposed(m_panel);
  }
  ~ShownPanel() { m_panel->hide(); }

 private:
  QWidget *m_panel;
};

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
    if (m_panel) m_panel->on_destroyAllToastMessages();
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

  // A received file is proposed under a name that is neither hidden nor a
  // path, in the user's downloads folder or else the home folder, never the
  // working folder.
  void receivedFileProposedName_data() {
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("downloads");  // the downloads folder exists
    QTest::addColumn<QString>("proposed");
    QTest::newRow("dot file behind folders") << "../../.bash_aliases" << false << "bash_aliases";
    QTest::newRow("dot file, downloads folder") << ".profile" << true << "profile";
    QTest::newRow("backslashes") << "..\\..\\.ssh\\authorized_keys" << true << "authorized_keys";
    QTest::newRow("plain name") << "notes.txt" << false << "notes.txt";
  }
  void receivedFileProposedName() {
    QFETCH(QString, offered);
    QFETCH(bool, downloads);
    QFETCH(QString, proposed);
    const QString downloadsFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Only an empty folder goes (the test's home is its own).
    if (downloads)
      QVERIFY(QDir().mkpath(downloadsFolder));
    else
      QVERIFY(QDir().rmdir(downloadsFolder) || !QDir(downloadsFolder).exists());
    const QString workingFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const QString fileId = annOffersFile(offered, 10);
    QTRY_VERIFY_WITH_TIMEOUT(hasRow(fileId), kWaitMs);
    m_panel->acceptFileShared(fileId);
    QFileDialog *dialog = saveDialog();
    QVERIFY(dialog);
    const QFileInfo shown(dialog->selectedFiles().value(0));
    const QString folder = dialog->directory().absolutePath();
    dialog->reject();
    QTRY_VERIFY(!saveDialog());
    QDir::setCurrent(workingFolder);
    QDir().rmdir(downloadsFolder);
    QCOMPARE(shown.fileName(), proposed);
    QCOMPARE(folder, downloads ? QFileInfo(downloadsFolder).absoluteFilePath() : QDir::homePath());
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

  // --- The panel's own steps ----------------------------------------------------------------

  // A message for a section the splitter has shrunk to nothing flashes that
  // section's header: the conversation's for the one shown, the list's for
  // another; a second message during a flash starts no other.
  void collapsedSectionFlashes() {
    m_panel->participantDidSelect(0, "All Participants", true);
    QCoreApplication::sendPostedEvents();  // the layout settles first
    auto *chatSection = m_panel->findChild<QFrame *>("chatVerticalFrame");
    auto *listSection = m_panel->findChild<QFrame *>("participantVerticalFrame");
    auto *chatHeader = m_panel->findChild<QFrame *>("selectedParticipantFrame");
    auto *listHeader = m_panel->findChild<QFrame *>("participantCountFrame");
    const QSize chatSize = chatSection->size(), listSize = listSection->size();
    const auto timers = [this] { return m_panel->findChildren<QTimer *>().size(); };
    const int timersBefore = timers();
    const auto deliver = [this](const char *text, bool isPrivate) {
      ReceivedMessage message;
      ChatMessageEntry entry;
      entry.senderParticipantName = "Ann Lee";
      entry.senderParticipantID = std::to_string(m_ann);
      entry.messageText = text;
      entry.chatMessageType = "Text";
      entry.isPrivate = isPrivate;
      entry.recipientParticipantList = recipients(isPrivate);
      entry.messageTimeStamp = QDateTime::currentMSecsSinceEpoch();
      message.messages = {entry};
      m_panel->displayReceivedChatMessage(&message);
    };
    // Sections of normal height flash nothing.
    deliver("hello", false);
    QCOMPARE(timers(), timersBefore);
    // Shrunk to nothing, as the sections' minimum heights do not let the
    // user do: the rule is the heights'.
    const int chatMinimum = chatSection->minimumHeight(), listMinimum = listSection->minimumHeight();
    for (QFrame *section : {chatSection, listSection}) {
      section->setMinimumHeight(0);
      section->resize(section->width(), 0);
    }
    deliver("look up", false);
    QCOMPARE(timers(), timersBefore + 1);
    deliver("still there?", false);
    QCOMPARE(timers(), timersBefore + 1);
    deliver("psst", true);
    QCOMPARE(timers(), timersBefore + 2);
    QTRY_VERIFY_WITH_TIMEOUT(chatHeader->styleSheet().contains("rgb(114,92,146)"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(listHeader->styleSheet().contains("rgb(114,92,146)"), kWaitMs);
    chatSection->setMinimumHeight(chatMinimum);
    listSection->setMinimumHeight(listMinimum);
    chatSection->resize(chatSize);
    listSection->resize(listSize);
  }

  // The home bar's chat bubble lights with a notice, not for the user's own
  // echo or a withdrawn file, which raise none.
  void chatBubbleOnlyWithANotice() {
    QSignalSpy bubble(PlixConference::getInstance(), &PlixConference::sig_chatBubble);
    ReceivedMessage echo;
    ChatMessageEntry own;
    own.senderParticipantName = "Dana Demo";
    own.senderParticipantID = std::to_string(m_panel->getCurrentParticipantID());
    own.messageText = "my own words";
    own.chatMessageType = "Text";
    own.recipientParticipantList = {"All"};
    echo.messages = {own};
    m_panel->displayReceivedChatMessage(&echo);
    ReceivedMessage unshared;
    ChatMessageEntry notice;
    notice.senderParticipantName = "Ann Lee";
    notice.senderParticipantID = std::to_string(m_ann);
    notice.messageText = "File UnShared";
    notice.chatMessageType = "File";
    notice.sharedFileID = "FileID_gone";
    notice.recipientParticipantList = {"All"};
    unshared.messages = {notice};
    m_panel->displayReceivedChatMessage(&unshared);
    QCOMPARE(bubble.count(), 0);
    ReceivedMessage hello;
    ChatMessageEntry text = notice;
    text.chatMessageType = "Text";
    text.messageText = "hello";
    hello.messages = {text};
    m_panel->displayReceivedChatMessage(&hello);
    QCOMPARE(bubble.count(), 1);
  }

  // The participant of the open conversation leaves: the chat goes back to
  // everybody, and the views are told.
  void conversationFallsBackWhenItsParticipantLeaves() {
    const int bo = m_control.qvstub_attendeeJoin(kDemoMeetingId, "Bo", "Quit", 0, 4799);
    QVERIFY(bo > 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->isParticipantOnline(bo), kWaitMs);
    m_panel->participantDidSelect(bo, "Bo Quit", true);
    QCOMPARE(m_panel->conversationHeader()->text(), QString("Bo Quit"));
    QSignalSpy selection(m_panel.get(), &ChatDialog::sig_participantSelectionChange);
    QCOMPARE(m_control.qvstub_attendeeLeave(kDemoMeetingId, bo), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->getSelectedParticipantID(), 0, kWaitMs);
    QCOMPARE(m_panel->conversationHeader()->text(), QString("All Participants"));
    QCOMPARE(selection.count(), 1);
    QCOMPARE(selection.first(), (QList<QVariant>{1, 0}));
  }

  // --- The views ------------------------------------------------------------------------------

  // The kind picture of a row by its state: unselected pictures and hover
  // animations while its menu is open; a hovered selected row keeps its
  // selected picture only as a phone row with its phone connected.
  void participantRowPictures_data() {
    QTest::addColumn<int>("kind");  // 0 phone, 1 attendee with phone, 2 attendee without
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("speaking");
    QTest::addColumn<QString>("picture");
    QTest::newRow("phone, selected") << 0 << "selected" << false << "ic_phone_participant_con_active.png";
    QTest::newRow("phone, selected, hovered") << 0 << "hovered" << false << "ic_phone_participant_con_active.png";
    QTest::newRow("phone, selected, menu open") << 0 << "menu" << false << "ic_phone_participant_con.png";
    QTest::newRow("attendee, selected") << 1 << "selected" << false << "ic_participants_attendee_active_con.png";
    QTest::newRow("attendee, selected, hovered") << 1 << "hovered" << false << "ic_participants_attendee_con.png";
    QTest::newRow("attendee, selected, menu open") << 1 << "menu" << false << "ic_participants_attendee_con.png";
    QTest::newRow("web attendee, selected") << 2 << "selected" << false << "icParticipantsAttendeeActive.png";
    QTest::newRow("speaking, selected") << 1 << "selected" << true
                                        << "ic_participants_attendee_active_speaking_active.gif";
    QTest::newRow("speaking, menu open") << 1 << "menu" << true
                                         << "ic_participants_attendee_active_speaking_hover.gif";
  }
  void participantRowPictures() {
    ShownPanel shown(m_panel.get());
    QFETCH(int, kind);
    QFETCH(QString, state);
    QFETCH(bool, speaking);
    QFETCH(QString, picture);
    static int next = 7000;
    const int id = ++next;
    // Names of their own: the rows of earlier cases may linger a moment.
    const QString name = QString("Pic %1").arg(id);
    Conf_Meeting_Participant p = kind == 0   ? listRow(1, 1, id, 70, name)
                                 : kind == 1 ? listRow(2, id, id + 500, 10, name)
                                             : listRow(0, id, 0, 10, name);
    p.isAudioDetected = speaking;
    ParticipantListModel *model = m_panel->participants();
    model->addParticipant(p, 2);  // in view, below "All Participants"
    QQuickItem *root = m_panel->participantListView()->rootObject();
    root->setProperty("selectedParticipantId", id);
    root->setProperty("hoveredParticipantId", state == "hovered" ? id : -1);
    root->setProperty("selectedRemoteParticipantID", state == "menu" ? id : -1);
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = participantRow(m_panel.get(), p.participantName)) != nullptr);
    QCOMPARE(kindPicture(row), picture);
    root->setProperty("selectedRemoteParticipantID", -1);
    root->setProperty("hoveredParticipantId", -1);
    model->removeParticipant(model->indexOfParticipant(p));
  }

  // The width of a row's menu and the places of its buttons, by the row's
  // kind.
  void participantMenuWidths_data() {
    // 0 phone, 1 attendee with phone, 2 attendee without, 3 webcast, 4 mobile, 5 "All Participants"
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hand");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("buttons");
    QTest::newRow("phone") << 0 << false << 55 << QList<int>{0, 29};
    QTest::newRow("phone, hand raised") << 0 << true << 82 << QList<int>{0, 29, 56};
    QTest::newRow("mobile with phone, hand raised") << 4 << true << 82 << QList<int>{0, 29, 56};
    QTest::newRow("attendee with phone") << 1 << false << 110 << QList<int>{0, 29, 56, 83};
    QTest::newRow("attendee with phone, hand raised") << 1 << true << 138 << QList<int>{0, 29, 56, 83, 110};
    QTest::newRow("web attendee") << 2 << false << 84 << QList<int>{0, 29, 56};
    QTest::newRow("webcast attendee") << 3 << false << 29 << QList<int>{0};
    QTest::newRow("all participants") << 5 << false << 55 << QList<int>{0, 29};
    QTest::newRow("all participants, hand raised") << 5 << true << 82 << QList<int>{0, 29, 55};
  }
  void participantMenuWidths() {
    ShownPanel shown(m_panel.get());
    QFETCH(int, kind);
    QFETCH(bool, hand);
    QFETCH(int, width);
    QFETCH(QList<int>, buttons);
    ParticipantListModel *model = m_panel->participants();
    const int id = 7600 + kind * 2 + (hand ? 1 : 0);
    const QString name = QString("Menu %1").arg(id);
    Conf_Meeting_Participant p = kind == 0   ? listRow(1, 1, id, 70, name)
                                 : kind == 1 ? listRow(2, id, id + 500, 10, name)
                                 : kind == 2 ? listRow(0, id, 0, 10, name)
                                 : kind == 3 ? listRow(0, id, 0, 100, name)
                                             : listRow(2, id, id + 500, 80, name);
    int at = 2;  // in view, below "All Participants"
    if (kind == 5) {
      while (model->getParticipantAt(at).meetingParticipantID != 0) --at;
      p = model->getParticipantAt(at);
    }
    const Conf_Meeting_Participant before = p;
    p.isHandRaised = hand;
    if (kind == 5)
      model->updateParticipant(at, p);
    else
      model->addParticipant(p, at);
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = kind == 5 ? allParticipantsRow(m_panel.get()) : participantRow(m_panel.get(), name)) != nullptr);
    QQuickItem *menu = childNamed(row, "participantMenu");
    QVERIFY(menu);
    QCOMPARE(int(menu->width()), width);
    QList<int> places;
    for (QQuickItem *button : childNamed(menu, "menuButtons")->childItems())
      if (button->isVisible()) places << int(button->x());
    std::sort(places.begin(), places.end());
    QCOMPARE(places, buttons);
    if (kind == 5)
      model->updateParticipant(at, before);
    else
      model->removeParticipant(model->indexOfParticipant(p));
  }

  // A left click below the last row closes the open menu; a click on a
  // row's button still reaches the row.
  void clickBelowTheRowsClosesTheMenu() {
    ShownPanel shown(m_panel.get());
    QQuickWidget *view = m_panel->participantListView();
    QQuickItem *root = view->rootObject();
    QQuickItem *list = childNamed(root, "participantList");
    QVERIFY(list);
    const qreal below = list->property("contentHeight").toReal() + 10;
    QVERIFY(below < list->height());
    root->setProperty("selectedRemoteParticipantID", m_ann);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, list->mapToScene(QPointF(100, below)).toPoint());
    QCOMPARE(root->property("selectedRemoteParticipantID").toInt(), -1);

    QQuickItem *ann = participantRow(m_panel.get(), "Ann Lee");
    QVERIFY(ann);
    root->setProperty("selectedRemoteParticipantID", 5);
    root->setProperty("hoveredParticipantId", m_ann);
    clickItem(view, childNamed(ann, "menuButton"));
    QCOMPARE(root->property("selectedRemoteParticipantID").toInt(), m_ann);
    QMetaObject::invokeMethod(root, "collapse");
    root->setProperty("hoveredParticipantId", -1);
  }

  // The host reaches the menu of "All Participants" once the audio
  // conference runs: its button shows on the selected row and opens it.
  void allParticipantsMenuOnceTheConferenceRuns() {
    ShownPanel shown(m_panel.get());
    QQuickWidget *view = m_panel->participantListView();
    QQuickItem *root = view->rootObject();
    QVERIFY(!m_panel->getIsConferenceRunning());
    root->setProperty("selectedParticipantId", 0);
    QQuickItem *all = allParticipantsRow(m_panel.get());
    QVERIFY(all);
    QQuickItem *button = childNamed(all, "menuButton");
    QVERIFY(!button->isVisible());
    const int caller = m_control.qvstub_attendeeJoin(kDemoMeetingId, "Cal", "Phone", 1, -1);
    QVERIFY(caller > 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->getIsConferenceRunning(), kWaitMs);
    QTRY_VERIFY((all = allParticipantsRow(m_panel.get())) != nullptr);
    button = childNamed(all, "menuButton");
    QVERIFY(button->isVisible());
    QCOMPARE(int(button->width()), 20);
    clickItem(view, button);
    QCOMPARE(root->property("selectedRemoteParticipantID").toInt(), 0);
    QMetaObject::invokeMethod(root, "collapse");
    QCOMPARE(m_control.qvstub_attendeeLeave(kDemoMeetingId, caller), 1);
  }

  // Closing a menu clears the hover mark of its own row, not another's.
  void closingAMenuClearsItsHoverMark() {
    QQuickItem *root = m_panel->participantListView()->rootObject();
    root->setProperty("selectedRemoteParticipantID", 5);
    root->setProperty("hoveredParticipantId", 5);
    QMetaObject::invokeMethod(root, "collapse");
    QCOMPARE(root->property("hoveredParticipantId").toInt(), -1);
    QCOMPARE(root->property("selectedRemoteParticipantID").toInt(), -1);
    root->setProperty("selectedRemoteParticipantID", 5);
    root->setProperty("hoveredParticipantId", 6);
    QMetaObject::invokeMethod(root, "collapse");
    QCOMPARE(root->property("hoveredParticipantId").toInt(), 6);
    root->setProperty("hoveredParticipantId", -1);
  }

  // A long conversation shows the chat's scroll bar: a 6 px bar whose
  // handle, inset by 1 px, is at least 30 px long.
  void messageListScrollBar() {
    ShownPanel shown(m_panel.get());
    ChatMessageModel *rows = m_panel->messages();
    rows->clearMessages();
    for (int i = 0; i < 40; ++i)
      rows->appendMessage(Chat_Message("Ann Lee", QString::number(m_ann), {"All"}, QString("line %1").arg(i), {}, {},
                                       0, "Text", {}, 1000 + i, "9:00 AM", false, true, -1, {}, {}));
    QQuickItem *root = m_panel->chatMessageView()->rootObject();
    QQuickItem *handle = nullptr;
    QTRY_VERIFY((handle = findItem(root, "scrollHandle", [](QQuickItem *item) { return item->isVisible(); })));
    QCOMPARE(int(handle->width()), 4);
    QVERIFY(handle->height() >= 28);
    QCOMPARE(int(handle->parentItem()->parentItem()->width()), 6);
    rows->clearMessages();
  }

  // Pressing the user's own text gives it the keyboard focus (to select and
  // copy from the keyboard); a received text does not take it. "Cancel" on
  // a file being received shows "Accept" again at once.
  void messageRowsUnderThePointer() {
    ChatMessageModel *rows = m_panel->messages();
    rows->clearMessages();
    const QString self = QString::number(m_panel->getCurrentParticipantID());
    rows->appendMessage(Chat_Message("Dana Demo", self, {"All"}, "mine", {}, {}, 0, "Text", {}, 2000, "9:00 AM",
                                     false, true, -1, {}, {}));
    rows->appendMessage(Chat_Message("Ann Lee", QString::number(m_ann), {"All"}, "theirs", {}, {}, 0, "Text", {},
                                     2001, "9:01 AM", false, true, -1, {}, {}));
    rows->appendMessage(Chat_Message("Ann Lee", QString::number(m_ann), {"All"}, "File Shared", "big.iso",
                                     "FileID_not_at_the_engine", 4096, "File", {}, 2002, "9:02 AM", false, true, 37,
                                     {}, {}));
    ShownPanel shown(m_panel.get());
    QQuickWidget *view = m_panel->chatMessageView();
    const auto textItem = [view](const QString &text) {
      return findItem(view->rootObject(), "messageText",
                      [&](QQuickItem *item) { return item->property("text").toString().contains(text); });
    };
    QQuickItem *mine = nullptr, *theirs = nullptr, *action = nullptr;
    QTRY_VERIFY((mine = textItem("mine")) && (theirs = textItem("theirs")));
    QTRY_VERIFY((action = findItem(view->rootObject(), "fileAction", [](QQuickItem *item) {
                   return item->isVisible();
                 })));
    const auto press = [view](QQuickItem *item) {
      QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    press(mine);
    QTRY_VERIFY(mine->hasActiveFocus());
    press(theirs);
    QTest::qWait(50);
    QVERIFY(!theirs->hasActiveFocus());
    QCOMPARE(action->property("text").toString(), QString("Cancel"));
    press(action);
    QCOMPARE(action->property("text").toString(), QString("Accept"));
    rows->clearMessages();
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

  // After Tab the focus can be seen: the input frame's buttons take it in
  // turn, each drawn with its outline, and Tab comes back to the input.
  void tabShowsTheFocusedButton() {
    m_panel->participantDidSelect(0, "All Participants", true);  // the input frame is shown
    ShownPanel shown(m_panel.get());
    // The offscreen platform keeps its focus window while the panel is
    // hidden, so the panel shown again is made the active window here.
    QApplication::setActiveWindow(m_panel.get());
    QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
    auto *input = m_panel->findChild<CustomTextEdit *>("chatEditBox");
    auto *send = m_panel->findChild<QPushButton *>("sendMessageButton");
    auto *addFile = m_panel->findChild<QPushButton *>("addFileButton");
    QVERIFY(input && send && addFile);
    // Pixels of the outline's colour in the button as drawn now.
    const auto outline = [](QPushButton *button) {
      const QImage image = button->grab().toImage();
      int count = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor pixel = image.pixelColor(x, y);
          count += qAbs(pixel.red() - 0xA2) + qAbs(pixel.green() - 0x96) + qAbs(pixel.blue() - 0xB7) < 24;
        }
      return count;
    };
    input->setFocus();
    QTRY_VERIFY(input->hasFocus());
    QCOMPARE(outline(send) + outline(addFile), 0);
    QTest::keyClick(input, Qt::Key_Tab);
    QTRY_VERIFY(send->hasFocus());
    QVERIFY(outline(send) > 20);
    QCOMPARE(outline(addFile), 0);
    QTest::keyClick(send, Qt::Key_Tab);
    QTRY_VERIFY(addFile->hasFocus());
    QVERIFY(outline(addFile) > 20);
    QCOMPARE(outline(send), 0);
    QTest::keyClick(addFile, Qt::Key_Tab);
    QTRY_VERIFY(input->hasFocus());
  }

  // Every member of the panel that the views name exists: a renamed method
  // or property fails here, not silently when a user clicks.
  void viewsNameOnlyMembersOfThePanel() {
    const QMetaObject &panel = ChatDialog::staticMetaObject;
    const QRegularExpression use(R"(\bchatDialog\.(\w+)\s*(\()?)");
    QStringList missing;
    int uses = 0;
    for (const QFileInfo &file : QDir(":/QML").entryInfoList({"*.qml"}, QDir::Files)) {
      QFile source(file.filePath());
      QVERIFY(source.open(QIODevice::ReadOnly));
      const QString text = QString::fromUtf8(source.readAll());
      for (auto match = use.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QByteArray name = found.captured(1).toLatin1();
        ++uses;
        bool present = false;
        if (found.captured(2).isEmpty()) present = panel.indexOfProperty(name) >= 0;
        for (int i = 0; !present && i < panel.methodCount(); ++i) {
          const QMetaMethod method = panel.method(i);
          present = method.name() == name && method.access() == QMetaMethod::Public &&
                    method.methodType() != QMetaMethod::Signal;
        }
        if (!present) missing << file.fileName() + ": " + name;
      }
    }
    QVERIFY(uses > 0);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
  }

  // Last: the panel goes, and with it any remote-control offer it had under
  // way; a later offer does not find the state busy.
  void panelGoneLeavesRemoteControlIdle() {
    RemoteControlInterface::getInstance()->setState(RemoteControlInterface::Requested);
    m_panel.reset();
    QCOMPARE(RemoteControlInterface::getInstance()->state(), RemoteControlInterface::Idle);
  }
};

QTEST_MAIN(ChatPanelTest)
#include "tst_chatpanel.moc"
