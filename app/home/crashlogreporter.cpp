/*
 * Gathers recent log files, packs them in the background and uploads them with the user's
 * description. The work moves along a chain of signals: the submit slot starts the pool job,
 * m_zipWatcher reports its end to on_createZip(), that starts the upload, and the controller's
 * answer arrives in on_crashLogSent(). m_sending and m_archivePath record how far the chain has
 * come and decide whether an answer is taken. The dialog does not close itself at the end; it
 * emits sig_destroyCrashDialog and leaves the rest to its owner. The privacy policy window takes
 * its place on screen for a while and hands it back by signal.
 */
#include "home/crashlogreporter.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QtConcurrent>

#include "home/busyanimationlabel.h"
#include "home/confirmationdialogs.h"
#include "home/formwiring.h"
#include "home/popupholder.h"
#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/logpackage.h"
#include "shell/utilities.h"
#include "shell/windowmanagerclose.h"
#include "shell/writelog.h"

namespace {

// Appended directly to the log folder's path, hence the leading slash.
const char kReportFolder[] = "/PlixConferenceLog/";
const int kLogFilesSent = 5;
const char kLinkStyle[] = "QPushButton{color:white;background:transparent;border:none;text-align:left;}";
const char kEditorStyle[] =
    "QPlainTextEdit{background:white;color:black;border:none;}"
    "QScrollBar:vertical{width:6px;background:white;border:none;}"
    "QScrollBar::handle:vertical{background:rgb(142,127,170);border-radius:3px;min-height:20px;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}";

QPushButton *linkButton(QWidget *parent, const char *name, const QRect &geometry, const QString &text) {
  auto *button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setFlat(true);
  // Push buttons in a QDialog are auto-default, so Enter could press them; a link should react
  // only to its own click or key.
  button->setAutoDefault(false);
  button->setCursor(Qt::PointingHandCursor);
  QFont font = ProgramLook::pixelFont("Arial", 14);
  font.setUnderline(true);
  button->setFont(font);
  button->setStyleSheet(kLinkStyle);
  return button;
}

// Both the HTTP status and the service's own status must agree: a 200 whose body reports a status
// other than 1 counts as refused.
bool isAccepted(const ServerResponse &response) {
  return (response.httpStatus == 200 || response.httpStatus == 204) && response.status == 1;
}

}  // namespace

CrashLogReporter::CrashLogReporter(QWidget *parent)
    : QDialog(parent), m_controller(PlixConference::getInstance()), m_utilities(Utilities::getInstance()) {
  ProgramLook::loadImages();
  // Has to run before connectClicks below, which takes the button pointers; they are null until
  // the form is built.
  buildForm();
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // Lets the desktop show wherever the background panel paints nothing. On Windows this works only
  // together with the frameless flag set above.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  centreOnOwner();
  using R = CrashLogReporter;
  connect(m_controller, &PlixConference::sig_crashLogSent, this, &R::on_crashLogSent);
  connect(m_controller, &PlixConference::sig_escapeKeyPressed, this, &R::on_hotKeyEvent);
  // As Esc: also while sending, when the buttons give way to the animation.
  WindowManagerClose::route(this, &R::on_closeSendCrash_clicked);
  // The watcher lives in the GUI thread and delivers finished there, so on_createZip() may use the
  // widgets although the packing ran elsewhere.
  connect(&m_zipWatcher, &QFutureWatcher<QString>::finished, this, &R::on_createZip);
  FormWiring::connectClicks(this, {{closeSendCrash, &R::on_closeSendCrash_clicked},
                                   {cancelButton, &R::on_cancelButton_clicked},
                                   {sendCrashButton, &R::on_sendCrashButton_clicked},
                                   {privacyPolicyButton, &R::on_privacyPolicyButton_clicked},
                                   {crashData, &R::on_crashData_clicked}});
  createCrashReportDir();
}

void CrashLogReporter::buildForm() {
  setObjectName("CrashLogReporter");
  setWindowTitle("Form");
  resize(382, 256);
  setStyleSheet("background:transparent;");
  m_backgroundFrame = new QFrame(this);
  m_backgroundFrame->setGeometry(rect());
  m_backgroundFrame->setStyleSheet(ProgramLook::panelStyle(12));
  title = FormWiring::whiteLabel(this, "title", QRect(25, 10, 330, 30), "Plix Conference Log", 20);
  title->setAlignment(Qt::AlignCenter);
  closeSendCrash = FormWiring::imageButton(this, "closeSendCrash", QRect(355, 3, 20, 20), "Close",
                                           {"close", "close_hover", {}, true});
  staticText = FormWiring::whiteLabel(this, "staticText", QRect(25, 58, 138, 16), "Description:", 15);
  borderFrame = new QFrame(this);
  borderFrame->setObjectName("borderFrame");
  borderFrame->setGeometry(25, 79, 335, 71);
  borderFrame->setStyleSheet("border:2px solid rgb(142,127,170)\n;border-radius:10px;background:white;");
  plainTextEdit = new QPlainTextEdit(this);
  plainTextEdit->setObjectName("plainTextEdit");
  plainTextEdit->setGeometry(30, 82, 320, 65);
  plainTextEdit->setFont(ProgramLook::pixelFont("Arial", 15));
  plainTextEdit->setStyleSheet(kEditorStyle);
  plainTextEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Takes the editor's place on the form while sending, so it stays hidden until
  // on_sendCrashButton_clicked() has hidden the editor.
  preloader = new BusyAnimationLabel(this);
  preloader->setObjectName("preloader");
  preloader->setGeometry(20, 80, 341, 71);
  preloader->setAlignment(Qt::AlignCenter);
  preloader->setStyleSheet("background:transparent;");
  preloader->hide();
  sendCrashButton = FormWiring::imageButton(this, "sendCrashButton", QRect(25, 170, 154, 41), "Submit",
                                            {"submit_default", "submit_hover", {}, true});
  cancelButton = FormWiring::imageButton(this, "cancelButton", QRect(200, 170, 154, 41), "Cancel",
                                         {"cancel", "cancel_hover", {}, true});
  privacyPolicyButton = linkButton(this, "privacyPolicyButton", QRect(19, 224, 100, 23), "Privacy Policy");
  line = new QFrame(this);
  line->setObjectName("line");
  line->setGeometry(123, 225, 10, 21);
  line->setFrameShape(QFrame::VLine);
  line->setStyleSheet("color:white;");
  crashData = linkButton(this, "crashData", QRect(138, 224, 94, 23), "Log Data");
  m_backgroundFrame->lower();
  // The editor stands at both ends of the list, so that Tab returns to it from "Log Data".
  FormWiring::chainTabOrder(
      {plainTextEdit, sendCrashButton, cancelButton, privacyPolicyButton, crashData, plainTextEdit});
}

void CrashLogReporter::centreOnOwner() {
  const QWidget *owner = parentWidget();
  // Expects the owner to be a top-level window: a child widget's geometry() would be relative to
  // its parent, while move() takes screen coordinates here. An owner of 800 by 600 at (100, 100)
  // puts the 382 by 256 dialog at (309, 272).
  const QRect area = owner ? owner->geometry() : QGuiApplication::primaryScreen()->geometry();
  move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - height() / 2);
}

void CrashLogReporter::createCrashReportDir() {
  TRACE_LOG(LOG_SEVERITY_INFO, "createCrashReportDir");
  const QString logFolder = m_utilities->getLogFilePath();
  m_reportFolder = logFolder + kReportFolder;
  // Copies left by an earlier opening give way to the current logs.
  removeReportFolder();
  // QFile::copy creates no folders, so the target must exist before the copying starts.
  QDir().mkpath(m_reportFolder);
  copyLogFiles(logFolder, QFileInfo(m_reportFolder).absoluteFilePath());
  TRACE_LOG(LOG_SEVERITY_INFO, "createCrashReportDir End");
}

void CrashLogReporter::copyLogFiles(QString fromFolder, QString toFolder) {
  const QDir source(fromFolder);
  if (!source.exists()) return;
  // QDir::Time sorts by modification time, newest first, so the first entries are the ones wanted;
  // the date in a file's name plays no part. Of eight logs the three oldest are left out, and with
  // fewer than five mid() simply returns what there is.
  const QFileInfoList logs = source.entryInfoList({"PlixConference_*.log"}, QDir::Files, QDir::Time);
  for (const QFileInfo &log : logs.mid(0, kLogFilesSent)) {
    const QString target = QDir(toFolder).filePath(log.fileName());
    // QFile::copy refuses to overwrite an existing file. A failed copy is logged and the loop goes
    // on, so one unreadable log does not hold back the others.
    QFile::remove(target);
    if (!QFile::copy(log.absoluteFilePath(), target))
      TRACE_LOG(LOG_SEVERITY_WARNING, "cannot copy %s", qUtf8Printable(log.fileName()));
  }
}

// Static, so the pool thread touches no member of the dialog; the path travels back as the
// future's result.
QString CrashLogReporter::createZipThread(QString logFolder) {
  QString archivePath;
  createLogZip(archivePath, logFolder);
  TRACE_LOG(LOG_SEVERITY_INFO, "Zip File: %s", qUtf8Printable(archivePath));
  return archivePath;
}

void CrashLogReporter::removeReportFolder() {
  // m_reportFolder must be set before this runs, as createCrashReportDir() does: QDir takes an
  // empty path for the current directory, which would then be deleted with its contents.
  QDir folder(m_reportFolder);
  if (folder.exists()) folder.removeRecursively();
}

void CrashLogReporter::on_sendCrashButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_sendCrashButton_clicked");
  // A second submit while one is under way must not start another packing job.
  if (m_sending) return;
  m_sending = true;
  // Direct children suffice, since what lies inside them disappears with them. Going deeper would
  // mark the editor's own viewport as hidden too. The loop also catches the preloader, so it has
  // to be shown afterwards.
  for (QWidget *widget : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
    if (widget != title && widget != m_backgroundFrame) widget->hide();
  preloader->show();
  TRACE_LOG(LOG_SEVERITY_INFO, "createZip");
  // The worker gets only copies, so closing the dialog meanwhile is safe.
  m_zipWatcher.setFuture(QtConcurrent::run(&CrashLogReporter::createZipThread, m_utilities->getLogFilePath()));
  TRACE_LOG(LOG_SEVERITY_INFO, "Zip creation complete");
}

void CrashLogReporter::on_createZip() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_createZip remove");
  // The future has finished by now, so result() does not block. The path is stored before the
  // upload starts because on_crashLogSent() ignores answers while it is empty.
  m_archivePath = m_zipWatcher.result();
  // The copies may go only now, after the packing that reads them has ended.
  removeReportFolder();
  TRACE_LOG(LOG_SEVERITY_INFO, "on_createZip");
  // The editor is hidden during sending but still holds the description.
  m_controller->uploadCrashLog(m_archivePath, plainTextEdit->toPlainText());
}

void CrashLogReporter::on_crashLogSent(ServerResponse response) {
  // Only the answer to this dialog's own upload.
  if (!m_sending || m_archivePath.isEmpty()) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "on_crashLogSent");
  // The archive goes whether the upload succeeded or not. Clearing m_sending next makes a further
  // answer fall through the check above.
  QFile::remove(m_archivePath);
  m_sending = false;
  emit sig_destroyCrashDialog(true, isAccepted(response));
}

void CrashLogReporter::on_cancelButton_clicked() {
  // The cancel button is hidden once sending starts, so a click cannot remove the folder while the
  // pool thread is reading it.
  removeReportFolder();
  emit sig_destroyCrashDialog(false, false);
}

// Can also be reached during packing, so the report folder, which the pool thread may be reading,
// is left untouched.
void CrashLogReporter::on_closeSendCrash_clicked() { emit sig_destroyCrashDialog(false, false); }

void CrashLogReporter::on_crashData_clicked() {
  QDesktopServices::openUrl(QUrl::fromLocalFile(m_utilities->getLogFilePath() + kReportFolder));
}

void CrashLogReporter::on_privacyPolicyButton_clicked() {
  // The QPointer turns null when the policy window is deleted, so a later click builds a new one.
  if (!m_privacyPolicy) {
    m_privacyPolicy = new PrivacyPolicy(this);
    m_privacyPolicy->setWindowModality(Qt::ApplicationModal);
    m_privacyPolicy->show();
    connect(m_privacyPolicy, &PrivacyPolicy::sig_destroyPrivacyScreen, this, &CrashLogReporter::on_destroyPrivacyScreen);
  }
  // The policy is a window of its own and stays visible when its parent hides;
  // on_destroyPrivacyScreen() shows this dialog again.
  hide();
}

void CrashLogReporter::on_destroyPrivacyScreen() {
  // The policy's close button leads here from inside its emit, with its close() still to come, so
  // the object must outlive this call.
  dismissPopup(m_privacyPolicy);
  show();
}

void CrashLogReporter::on_hotKeyEvent() {
  if (m_privacyPolicy) on_destroyPrivacyScreen();
}

void CrashLogReporter::keyPressEvent(QKeyEvent *event) {
  // Keys are not passed to QDialog, whose reject() on Esc would hide the dialog without telling
  // the owner through sig_destroyCrashDialog.
  if (event->key() == Qt::Key_Escape) on_closeSendCrash_clicked();
  event->accept();
}

// A frameless window has no title bar to drag, so m_drag carries the state from the press to the
// moves that follow.
void CrashLogReporter::mousePressEvent(QMouseEvent *event) { m_drag.press(this, event); }

void CrashLogReporter::mouseMoveEvent(QMouseEvent *event) { m_drag.move(this, event); }
