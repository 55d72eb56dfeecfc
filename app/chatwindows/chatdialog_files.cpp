// The chat panel's shared files: attaching one, accepting an offered one
// with a save dialog, aborting and withdrawing transfers, following their
// state and showing a downloaded file's folder. GUI thread.

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

#include "chat/highlighter.h"
#include "chatwindows/chatdialog.h"
#include "chatwindows/customtextedit.h"
#include "session/plixconference.h"
#include "shell/configfileparser.h"
#include "shell/writelog.h"

namespace {

// Where the save dialog of a received file opens: the user's downloads
// folder, or the home folder when there is none of the user's own. Never
// the working folder, where a dialog given a missing folder would open.
QString receivedFileFolder() {
  // The platform may report a downloads path that was never created, or an empty one, so the path
  // is used only if it is a folder that exists and belongs to the user running the program. In
  // every other case the save dialog starts in the home folder.
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  const QFileInfo folder(downloads);
  if (!downloads.isEmpty() && folder.isDir() && folder.ownerId() == ::getuid()) return folder.absoluteFilePath();
  return QDir::homePath();
}

}  // namespace

// The buttons, the input box and the controller must exist before this runs: a connect with a null
// sender only prints a warning, and its signal would then never reach the panel. Both buttons lead
// to the same dialog. The last two connections carry the answers to requests that the methods
// below pass to the controller.
void ChatDialog::connectFiles() {
  connect(addFileButton, &QPushButton::clicked, this, &ChatDialog::on_addFileButton_clicked);
  connect(sendFileButton, &QPushButton::clicked, this, &ChatDialog::on_addFileButton_clicked);
  connect(chatEditBox, &CustomTextEdit::sig_FileDropped, this, &ChatDialog::onFileDropped);
  connect(chatEditBox, &CustomTextEdit::sig_selectedFileRemoved, this, &ChatDialog::onSelectedFileRemoved);
  connect(controller, &PlixConference::sig_chatFileStatusReceived, this, &ChatDialog::on_fileStatusReceived);
  connect(controller, &PlixConference::sig_chatFileUnShared, this, &ChatDialog::on_fileUnShared);
}

// State 3 of on_fileStatusReceived fills this folder, and openDownloadedFileLocation restores lost
// files from it.
QString ChatDialog::spareCopyFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/sharedfiles";
}

// One folder per file id, so that two files of the same name keep their own copies.
QString ChatDialog::spareCopyPath(const Chat_Message &message) {
  // The id and the name both come from the message and become parts of a path, so each goes
  // through safeFileName before it is joined on.
  return spareCopyFolder() + "/" + ChatConversations::safeFileName(message.sharedFileID) + "/" +
         ChatConversations::safeFileName(message.sharedFileName);
}

void ChatDialog::on_addFileButton_clicked() {
  // Spell check stays off while a file is being attached. It comes back when the attachment is
  // removed or when the send button's handler has run.
  highlighter->setSpellCheckEnabled(false);
  if (openFileDialog) {
    TRACE_LOG(LOG_SEVERITY_INFO, "File Open dialog already in progress");
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "FileDialog to select location for file open");
  openFileDialog = new QFileDialog(this, "Select file to share", QString(), "All Files (*)");
  openFileDialog->setObjectName("openFileDialog");
  openFileDialog->setFileMode(QFileDialog::ExistingFile);
  openFileDialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(openFileDialog, &QFileDialog::fileSelected, this, &ChatDialog::attachFile);
  // The dialog deletes itself on closing, so the pointer is cleared here. A stale pointer would
  // make the test above refuse every later click.
  connect(openFileDialog, &QObject::destroyed, this, [this] { openFileDialog = nullptr; });
  openFileDialog->open();
}

void ChatDialog::attachFile(const QString &path) {
  TRACE_LOG(LOG_SEVERITY_INFO, "File open path: %s", qPrintable(path));
  if (path.isEmpty()) return;
  chatEditBox->showAttachment(path);
  setAttachment(QFileInfo(path));
}

void ChatDialog::setAttachment(const QFileInfo &file) {
  // With forward slashes throughout, the last section is the bare name: /tmp/docs/a.txt gives
  // a.txt. The size is only stored here; the limit is applied when the user sends.
  attachment.filePath = QDir::fromNativeSeparators(file.filePath());
  attachment.fileName = attachment.filePath.section('/', -1);
  attachment.fileId = "FileID_" + QString::number(controller->getChatCurrentTimestamp());
  attachment.fileSize = file.size();
  fileAttached = true;
  chatEditBox->setFocus(Qt::OtherFocusReason);
}

void ChatDialog::onFileDropped(QFileInfo file) {
  highlighter->setSpellCheckEnabled(false);
  TRACE_LOG(LOG_SEVERITY_INFO, "File dropped: %s", qPrintable(file.filePath()));
  if (!file.filePath().isEmpty()) setAttachment(file);
}

void ChatDialog::onSelectedFileRemoved() {
  fileAttached = false;
  highlighter->setSpellCheckEnabled(true);
}

// A file that belongs to no known conversation is looked up in conversation 0, the public one.
// Callers that depend on a hit compare the returned message's id with the one they asked for.
Chat_Message ChatDialog::fileMessage(const QString &fileId) const {
  return conversations.getMessageByFileId(qMax(0, conversations.conversationOfFile(fileId)), fileId);
}

// Returns true on every path, including refusals, so the result does not tell the caller whether a
// download began. That shows only later, through the states on_fileStatusReceived handles.
bool ChatDialog::acceptFileShared(QString fileId) {
  const Chat_Message message = fileMessage(fileId);
  if (message.sharedFileID != fileId) return true;
  const QString service =
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "WebConferenceURL");
  // The address came with the message, so it is compared with the configured meeting service
  // before the user is asked for a place to save.
  if (!ChatConversations::isMeetingFileAddress(message.sharedFileURL, service)) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "download of %s refused: not on the meeting's file host over https",
              qPrintable(fileId));
    return true;
  }
  const QString name = ChatConversations::safeFileName(message.sharedFileName);
  if (saveFileDialog) {
    TRACE_LOG(LOG_SEVERITY_INFO, "File Save dialog already in progress");
    return true;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "FileDialog to select location for file save");
  saveFileDialog = new QFileDialog(this, QString(), receivedFileFolder() + "/" + name, "All Files (*)");
  saveFileDialog->setObjectName("saveFileDialog");
  saveFileDialog->setAcceptMode(QFileDialog::AcceptSave);
  saveFileDialog->setFileMode(QFileDialog::AnyFile);
  saveFileDialog->setAttribute(Qt::WA_DeleteOnClose);
  // The id is captured by value because open() returns at once and the choice arrives after this
  // method has ended.
  connect(saveFileDialog, &QFileDialog::fileSelected, this, [this, fileId](const QString &path) { startDownload(fileId, path); });
  connect(saveFileDialog, &QObject::destroyed, this, [this] { saveFileDialog = nullptr; });
  saveFileDialog->open();
  return true;
}

void ChatDialog::startDownload(const QString &fileId, const QString &path) {
  TRACE_LOG(LOG_SEVERITY_INFO, "File save path: %s", qPrintable(path));
  if (path.isEmpty()) return;
  // The message is looked up again because it may have been withdrawn while the save dialog was
  // open.
  const Chat_Message message = fileMessage(fileId);
  if (message.sharedFileID != fileId) return;
  controller->chatFileDownload(fileId, message.sharedFileSize, message.sharedFileURL, path);
  // The chosen path is kept in the message. The spare copy and openDownloadedFileLocation both
  // read it from there.
  conversations.updateFileMessage(fileId, [&path](Chat_Message &m) {
    m.localFilePath = path;
    m.fileProgress = 0;
  });
}

void ChatDialog::cancelFileShared(QString fileId) {
  const Chat_Message message = fileMessage(fileId);
  // The same button serves both directions: a file sent by this user stops being shared, while one
  // from somebody else stops being downloaded.
  if (message.senderParticipantID == QString::number(getCurrentParticipantID()))
    controller->chatFileShareAbort(fileId);
  else
    controller->chatFileDownloadAbort(fileId);
}

// Only asks for the withdrawal, addressed to the recipients the message lists. The row stays until
// on_fileUnShared receives the answer, whose message text is the file id.
void ChatDialog::removeSharedFile(QString fileId) {
  const Chat_Message message = fileMessage(fileId);
  if (message.sharedFileID != fileId) return;
  std::list<std::string> recipients = message.recipientParticipantList;
  controller->chatFileUnShare(fileId, message.sharedFileName, recipients);
}

void ChatDialog::on_fileUnShared(ChatAPIResponse response) {
  conversations.removeFileMessage(QString::fromStdString(response.message));
}

// Turns a transfer state into the row's progress: 0 reports a running value, 1 a finished
// transfer, 2 the result of an abort and 3 a finished download. Other states change nothing.
void ChatDialog::on_fileStatusReceived(pFileShareStatus status) {
  if (!status) return;
  const QString fileId = QString::fromStdString(status->fileID);
  auto progress = [this, &fileId](int value) {
    conversations.updateFileMessage(fileId, [value](Chat_Message &m) { m.fileProgress = value; });
  };
  switch (status->transferState) {
    case 0: progress(status->transferValue); break;
    case 1: progress(100); break;
    case 2: {
      // Only the low byte tells whether the abort worked, so a value of 256 counts as a failure
      // just as 0 does. The row is then left as it was.
      if ((status->transferValue & 0xff) == 0) {
        TRACE_LOG(LOG_SEVERITY_ERROR, "Unable to abort file share");
        emit sig_chatHTTPError("Unable to abort file share");
        break;
      }
      // An aborted share of the user's own disappears from the conversation. An aborted download
      // keeps its row, marked with progress -1, since the sender still offers the file.
      if (fileMessage(fileId).senderParticipantID == QString::number(getCurrentParticipantID()))
        conversations.removeFileMessage(fileId);
      else
        progress(-1);
      break;
    }
    case 3: {
      progress(100);
      const Chat_Message message = fileMessage(fileId);
      const QString spare = spareCopyPath(message);
      // The order matters: the folder must exist before its permissions can be narrowed to the
      // owner, and this happens before the copy is written.
      QDir().mkpath(QFileInfo(spare).path());
      QFile::setPermissions(spareCopyFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      // QFile::copy does not overwrite, so a spare left by an earlier download of the same file
      // has to go first.
      QFile::remove(spare);
      QFile::copy(message.localFilePath, spare);
      break;
    }
    default: break;
  }
}

void ChatDialog::openDownloadedFileLocation(QString fileId) {
  const Chat_Message message = fileMessage(fileId);
  // An empty path means no download of this file was started, so there is no folder to show.
  if (message.localFilePath.isEmpty()) return;
  // If the user has moved or deleted the download, it is put back from the spare copy before its
  // folder opens.
  if (!QFileInfo::exists(message.localFilePath)) QFile::copy(spareCopyPath(message), message.localFilePath);
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(message.localFilePath).absolutePath()));
}
