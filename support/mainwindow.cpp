/*
 * Carries one crash report from start to end, with or without a visible form. The constructor
 * picks the mode and ends the run, starts the sign-in, or shows the form whose submit button
 * starts it. From there signals chain the steps: sign-in, packing on a worker thread, upload,
 * result, finish(). A refused credential leads back to the sign-in window; in the shown mode a
 * failed connection or a cancelled sign-in leads back to the form. The evidence must be collected
 * before the sign-in, because the later steps rely on the crash folder and on m_dumps.
 */
#include "support/mainwindow.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>
#include <QWindow>
#include <QtConcurrent>

#include "shell/configfileparser.h"
#include "shell/settingsstores.h"
#include "shell/signinrules.h"
#include "shell/utilities.h"
#include "shell/writelog.h"
#include "support/alertdialog.h"
#include "support/crashevidence.h"
#include "support/plixconference.h"
#include "support/supportforms.h"
#include "support/privacypolicyscreen.h"
#include "support/signinprompt.h"
#include "support/wallpaper.h"

// Stands outside any namespace because Q_INIT_RESOURCE declares an external function and does not
// work inside one.
static void registerImageResources() { Q_INIT_RESOURCE(images); }

namespace {

const char kSection[] = "QuorvantisSupportSettings";
const char kDisplayCrashDialog[] = "DisplayCrashDialog";
const char kFocusColour[] = "#A296B7";

// The hover rule is added only when a hover image is given; with an empty name the button keeps
// its normal picture under the mouse.
QString imageButtonStyle(const QString &image, const QString &hover) {
  QString style = QString(
                      "QPushButton{border:none;background-image:url(:/Images/images/%1);"
                      "background-repeat:no-repeat;background-position:center;}"
                      "QToolTip{background:white;color:black;}QPushButton:focus{outline:0.5px solid %2;}")
                      .arg(image, kFocusColour);
  if (!hover.isEmpty()) style += QString("QPushButton:hover{background-image:url(:/Images/images/%1);}").arg(hover);
  return style;
}

QPushButton *addButton(QWidget *parent, const char *name, const QRect &geometry) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setFlat(true);
  return button;
}

QPushButton *addLink(QWidget *parent, const char *name, const QRect &geometry, const QString &text) {
  QPushButton *link = addButton(parent, name, geometry);
  link->setText(text);
  link->setFont(SupportForms::arial(15, true));
  link->setCursor(Qt::PointingHandCursor);
  link->setStyleSheet(QString("QPushButton{color:white;background-color:transparent;Text-align:center;}"
                              "QToolTip{background:white;color:black;}"
                              "QPushButton:focus{outline:0.5px solid %1;border-radius:5px;}")
                          .arg(kFocusColour));
  return link;
}

QLabel *addLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text, int pixelSize) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setFont(SupportForms::arial(pixelSize));
  label->setStyleSheet("color:white;");
  label->setTextFormat(Qt::PlainText);
  return label;
}

QRadioButton *addOption(QWidget *parent, const char *name, const QRect &geometry, const QString &text) {
  auto *option = new QRadioButton(text, parent);
  option->setObjectName(name);
  option->setGeometry(geometry);
  option->setFont(SupportForms::arial(15));
  // Exclusivity is left to checkOption(). Without Qt's own grouping, a click on the checked option
  // switches it off, and the clicked handler then switches it on again, so one option stays
  // chosen.
  option->setAutoExclusive(false);
  option->setStyleSheet(
      QString("QRadioButton{color:white;}QRadioButton:focus{outline:0.5px solid %1;}"
              "QRadioButton::indicator{width:18px;height:18px;}"
              "QRadioButton::indicator:checked{image:url(:/Images/images/radio_active.png);}"
              "QRadioButton::indicator:unchecked{image:url(:/Images/images/radio_default.png);}"
              "QRadioButton::indicator:unchecked:hover{image:url(:/Images/images/radio_hover.png);}")
          .arg(kFocusColour));
  return option;
}

QFrame *addLine(QWidget *parent, const char *name, const QRect &geometry, QFrame::Shape shape) {
  auto *line = new QFrame(parent);
  line->setObjectName(name);
  line->setGeometry(geometry);
  line->setFrameShape(shape);
  line->setFrameShadow(QFrame::Sunken);
  line->setStyleSheet("color:white;");
  return line;
}

}  // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
  registerImageResources();
  buildForm();
  m_logFolder = Utilities::getInstance()->getLogFilePath();

  m_conference = PlixConference::getInstance();
  connect(m_conference, &PlixConference::sig_getAccountDetailsCompleted, this,
          &MainWindow::on_getAccountDetailsComplete);
  connect(m_conference, &PlixConference::sig_loginError, this, &MainWindow::on_loginError);
  connect(m_conference, &PlixConference::sig_crashLogSent, this, &MainWindow::on_crashLogSent);
  // The watcher lives in the GUI thread, so on_createZip() runs there although the packing does
  // not.
  connect(&m_zipWatcher, &QFutureWatcher<QString>::finished, this, &MainWindow::on_createZip);

  // Comes before the mode is looked at, so the desktop is put back even when nothing is to be
  // sent.
  restoreDesktop();

  const QString setting = ConfigFileParser::getInstance()->getConfigElementsValue(kSection, kDisplayCrashDialog);
  m_mode = modeFromSetting(setting);
  TRACE_LOG(LOG_SEVERITY_INFO, "Crash Dialog Display Settings : %d", setting.toInt(nullptr, 10));
  m_conference->setSilentMode(m_mode != ShowDialog);
  switch (m_mode) {
    case NeverSend:
      // main() connects sig_finished only after this constructor has returned. A direct call would
      // emit it with no receiver, and since closing the last window does not quit, the program
      // would keep running.
      QMetaObject::invokeMethod(this, &MainWindow::finish, Qt::QueuedConnection);
      break;
    case AlwaysSend:
      // Has to precede signIn(): once the sign-in succeeds, the crash folder is packed as it
      // stands.
      collectCrashFiles();
      signIn();
      break;
    case ShowDialog:
      collectCrashFiles();
      finishForm();
      show();
      break;
  }
}

// Waits for a running pack(), so the worker is not still writing the archive while the program
// shuts down. Returns at once when no packing is under way.
MainWindow::~MainWindow() { m_zipWatcher.waitForFinished(); }

MainWindow::Mode MainWindow::modeFromSetting(const QString &text) {
  // toInt() gives 0 for empty or unreadable text, and 0 is no mode, so a missing entry shows the
  // dialog. "2" gives AlwaysSend, while "7" and "abc" give ShowDialog.
  const int value = text.toInt(nullptr, 10);
  return value == AlwaysSend || value == NeverSend ? Mode(value) : ShowDialog;
}

void MainWindow::buildForm() {
  setObjectName("MainWindow");
  setWindowTitle("PlixConferenceSupport");
  // The geometries below are absolute pixels laid out for this size, so a change here means moving
  // the controls too.
  setFixedSize(517, 574);
  setWindowIcon(QIcon(":/Images/images/plixconference-256x256.png"));
  SupportForms::addBackground(this);
  auto *central = new QWidget(this);
  central->setObjectName("centralWidget");
  setCentralWidget(central);

  closeButton = SupportForms::addCloseButton(central, QRect(476, 10, 32, 23));
  title = addLabel(central, "title", QRect(25, 30, 467, 26), "Crash Report for \"Plix Conference\"", 19);
  title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  quorvantisIcon = addButton(central, "quorvantisIcon", QRect(25, 58, 48, 48));
  quorvantisIcon->setFocusPolicy(Qt::NoFocus);
  quorvantisIcon->setStyleSheet(imageButtonStyle("plixconference-48x48.png", QString()));
  descriptionText = addLabel(central, "descriptionText", QRect(100, 56, 392, 61),
                             "Plix Conference has detected that the application has unexpectedly quit.", 15);
  descriptionText->setWordWrap(true);
  addLine(central, "line", QRect(25, 109, 472, 20), QFrame::HLine);
  subWindowTitle = addLabel(central, "subWindowTitle", QRect(25, 121, 467, 61),
                            "A crash report has been generated. Plix Conference will use this report to help find a "
                            "future solution to this problem.",
                            15);
  subWindowTitle->setWordWrap(true);

  submitButton = addButton(central, "submitButton", QRect(25, 457, 160, 46));
  submitButton->setToolTip("Submit");
  submitButton->setDefault(true);
  submitButton->setStyleSheet(imageButtonStyle("submit_default.png", "submit_hover.png"));
  cancelButton = addButton(central, "cancelButton", QRect(200, 457, 160, 46));
  cancelButton->setToolTip("Cancel");
  cancelButton->setStyleSheet(imageButtonStyle("cancel_default.png", "cancel_hover.png"));
  displayCrashButton = addLink(central, "displayCrashButton", QRect(160, 523, 88, 25), "Crash Data");
  privacyPolicyButton = addLink(central, "privacyPolicyButton", QRect(25, 523, 100, 25), "Privacy Policy");

  option1Lbl = addOption(central, "option1Lbl", QRect(25, 184, 191, 20), " Always Show this dialog.");
  option3Lbl = addOption(central, "option3Lbl", QRect(25, 250, 381, 20),
                         " Don't show this dialog again and never send crashes.");
  option2Lbl = addOption(central, "option2Lbl", QRect(25, 217, 391, 21),
                         " Don't show this dialog again and always send crashes.");
  // Matches the stored setting whenever the form is seen, because the form is shown only in the
  // mode this option stands for.
  option1Lbl->setChecked(true);

  // Serves only as the white rounded frame behind the text field, hence disabled. It is created
  // before the editor so that it lies underneath: the editor begins 10 pixels further right and 6
  // further down, and ends 10 pixels before the right edge and 4 before the bottom.
  pushButton_3 = addButton(central, "pushButton_3", QRect(25, 309, 467, 120));
  pushButton_3->setEnabled(false);
  pushButton_3->setStyleSheet("border:2px solid rgb(142,127,170);border-radius:10px;background:white");
  plainTextEdit = new QPlainTextEdit(central);
  plainTextEdit->setObjectName("plainTextEdit");
  plainTextEdit->setGeometry(35, 315, 447, 110);
  plainTextEdit->setFrameShape(QFrame::NoFrame);
  // Tab moves on to the next control instead of typing a tab, which the tab order set in
  // finishForm() depends on.
  plainTextEdit->setTabChangesFocus(true);
  QFont editFont("Arial");
  editFont.setPointSize(12);
  plainTextEdit->setFont(editFont);
  plainTextEdit->setStyleSheet(
      "QPlainTextEdit{background:white;color:black;}"
      "QScrollBar:vertical{border:1px solid white;background:transparent;width:8px;}"
      "QScrollBar::handle:vertical{background:rgb(2,79,130);min-height:10px;}"
      "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}");
  line_2 = addLine(central, "line_2", QRect(129, 531, 20, 17), QFrame::VLine);
  preloaderAnimation = addLabel(central, "preloaderAnimation", QRect(110, 250, 241, 111), QString(), 15);
  preloaderAnimation->setAlignment(Qt::AlignCenter);
  editBoxLbl = addLabel(central, "editBoxLbl", QRect(25, 285, 171, 17), "Problem Description", 15);

  connect(closeButton, &QPushButton::clicked, this, &MainWindow::on_closeButton_clicked);
  connect(submitButton, &QPushButton::clicked, this, &MainWindow::on_submitButton_clicked);
  connect(cancelButton, &QPushButton::clicked, this, &MainWindow::on_cancelButton_clicked);
  connect(option1Lbl, &QRadioButton::clicked, this, &MainWindow::on_option1Lbl_clicked);
  connect(option2Lbl, &QRadioButton::clicked, this, &MainWindow::on_option2Lbl_clicked);
  connect(option3Lbl, &QRadioButton::clicked, this, &MainWindow::on_option3Lbl_clicked);
  connect(privacyPolicyButton, &QPushButton::clicked, this, &MainWindow::on_privacyPolicyButton_clicked);
  connect(displayCrashButton, &QPushButton::clicked, this, &MainWindow::on_displayCrashButton_clicked);

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centres by whole-number halves: on a 1920 x 1080 screen the window goes to 960 - 258 = 702 and
  // 540 - 287 = 253.
  move(screen.width() / 2 - width() / 2, screen.height() / 2 - height() / 2);
  qApp->setStyleSheet("QToolTip {font-family:Arial;font-size:12px;}");
  // Runs last because only controls that exist now get the filter; one added later needs its own
  // call. The search goes through nested children as well, so it includes the editor's inner
  // viewport, which receives the presses on the text.
  for (QWidget *control : centralWidget()->findChildren<QWidget *>()) control->installEventFilter(this);
}

// The window's own part of the shown mode: focus and tab order.
void MainWindow::finishForm() {
  plainTextEdit->setFocus();
  // Each call places its second control right after its first, so the pairs form a chain and must
  // stay in this order.
  setTabOrder(plainTextEdit, submitButton);
  setTabOrder(submitButton, cancelButton);
  setTabOrder(cancelButton, privacyPolicyButton);
  setTabOrder(privacyPolicyButton, displayCrashButton);
  setTabOrder(displayCrashButton, option1Lbl);
  setTabOrder(option1Lbl, option2Lbl);
  setTabOrder(option2Lbl, option3Lbl);
}

// Puts back the desktop background that a share of the main program may
// have replaced, and desktop composition.
void MainWindow::restoreDesktop() {
  const auto store = SettingsStores::open(SettingsStores::kUserStore);
  // Both entries count as false when absent, so a store without them leaves the desktop alone.
  // Background and composition are checked independently of each other.
  if (store->value("DisableDesktopBackground", false).toBool())
    WallPaper().setPreviousBackground(store->value("WallpaperLocation").toString());
  if (store->value("DisableAeroTheme", false).toBool()) Utilities::getInstance()->enableDesktopComposition();
}

void MainWindow::collectCrashFiles() {
  // The dump paths are kept until the upload result arrives, since only a successful upload may
  // delete them.
  m_dumps = CrashEvidence::collect(m_logFolder, ConfigFileParser::configFilePath(), QDate::currentDate());
}

// Signs in with the credentials the main program remembered; without a
// credential the user is asked to sign in.
void MainWindow::signIn() {
  QString userName, credential;
  Utilities::getInstance()->readProfileCredentials(userName, credential);
  // Kept even when the sign-in fails, so that the sign-in window can be filled with it.
  m_userName = userName;
  // When canSend() is false the user is not asked, as a credential would not help; login() is
  // called even with an empty one. If that ends in on_loginError(), the run is reported as not
  // sendable and finishes.
  if (credential.isEmpty() && m_conference->canSend()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "No remembered credential: the user is asked to sign in");
    askToSignIn(QString());
    return;
  }
  m_conference->login(userName, credential);
  credential.fill(QChar(0));
}

// The sign-in window of the report, with the user name of the last attempt
// and the reason. Its credential goes to this one sign-in only.
void MainWindow::askToSignIn(const QString &reason) {
  // One sign-in window at a time: while one is open, a further request is dropped together with
  // its reason.
  if (m_signInPrompt) return;
  // In a silent run the main window is never shown, so the prompt gets no parent;
  // dismissSignInPrompt() is then what frees it.
  m_signInPrompt = new SignInPrompt(m_mode == ShowDialog ? this : nullptr, m_userName, reason);
  m_signInPrompt->setModal(true);
  connect(m_signInPrompt, &SignInPrompt::sig_signIn, this, [this](QString userName, QString credential) {
    // Must come before login(): if the service refuses this attempt too, askToSignIn() would find
    // the old prompt still set and return without opening a new one.
    dismissSignInPrompt();
    m_userName = userName;
    m_conference->login(userName, credential);
    credential.fill(QChar(0));
  });
  connect(m_signInPrompt, &SignInPrompt::sig_cancelled, this, [this] {
    dismissSignInPrompt();
    TRACE_LOG(LOG_SEVERITY_INFO, "Sign-in for the crash report cancelled");
    if (m_mode != ShowDialog) {
      finish();
      return;
    }
    // Opens the submit button again. The crash folder has not been removed at this point, so
    // another submit can go on with the same evidence.
    m_sending = false;
    setBusy(false);
    show();
  });
  m_signInPrompt->show();
  m_signInPrompt->raise();
  m_signInPrompt->activateWindow();
}

void MainWindow::dismissSignInPrompt() {
  // Deletion is deferred because this runs inside a signal of the prompt itself. The pointer is
  // cleared at once, so a new prompt can be opened before the old one is gone.
  if (m_signInPrompt) m_signInPrompt->deleteLater();
  m_signInPrompt.clear();
}

// Sets all three on every call, so exactly one ends up checked whatever their state was before.
void MainWindow::checkOption(QRadioButton *option) {
  for (QRadioButton *each : {option1Lbl, option2Lbl, option3Lbl}) each->setChecked(each == option);
}

void MainWindow::on_option1Lbl_clicked() { checkOption(option1Lbl); }
void MainWindow::on_option2Lbl_clicked() { checkOption(option2Lbl); }
void MainWindow::on_option3Lbl_clicked() { checkOption(option3Lbl); }

void MainWindow::setBusy(bool busy) {
  // Swaps the form for the animation and back. The close button is not in this list, so the user
  // can still end the run while a report is being sent.
  for (QWidget *control : std::initializer_list<QWidget *>{cancelButton, displayCrashButton, plainTextEdit,
                                                           pushButton_3, privacyPolicyButton, editBoxLbl, option3Lbl,
                                                           option2Lbl, option1Lbl, submitButton, line_2})
    control->setVisible(!busy);
  preloaderAnimation->setVisible(busy);
  if (!busy) return;
  auto *movie = new QMovie(":/Images/images/preloader_white_big.gif", QByteArray(), preloaderAnimation);
  preloaderAnimation->setMovie(movie);
  movie->start();
}

void MainWindow::on_submitButton_clicked() {
  // Ignores repeated submits during a run. The flag is cleared where the form comes back: after a
  // cancelled sign-in or a failed connection.
  if (m_sending) return;
  m_sending = true;
  // The digits are those modeFromSetting() reads at the next start: with the second option
  // checked, "2" is stored and the next run is silent. This run keeps its own m_mode, so its
  // result is still shown.
  const QString choice = option3Lbl->isChecked() ? "3" : option2Lbl->isChecked() ? "2" : "1";
  // Stored before the sign-in, so the choice stands even when this report fails to go out.
  ConfigFileParser::getInstance()->setConfigElementsValue(kSection, kDisplayCrashDialog, choice);
  setBusy(true);
  signIn();
}

// Ends the run without storing the chosen option; the dumps stay in the log folder.
void MainWindow::on_cancelButton_clicked() { finish(); }

void MainWindow::on_closeButton_clicked() { finish(); }

// The window leaves the top band so that the file browser comes in front;
// the next press on the window puts it back.
void MainWindow::on_displayCrashButton_clicked() {
  setOnTop(false);
  QDesktopServices::openUrl(QUrl::fromLocalFile(CrashEvidence::crashFolder(m_logFolder)));
}

void MainWindow::on_privacyPolicyButton_clicked() {
  setOnTop(true);
  // The screen is built on first use and again after destroyPrivacyWindow() has let go of it;
  // until then the existing one is brought forward.
  if (!m_privacyScreen) {
    m_privacyScreen = new PrivacyPolicyScreen(this);
    connect(m_privacyScreen, &PrivacyPolicyScreen::destroyPrivacyScreen, this, &MainWindow::destroyPrivacyWindow);
  }
  m_privacyScreen->show();
  m_privacyScreen->raise();
  m_privacyScreen->activateWindow();
  hide();
}

void MainWindow::destroyPrivacyWindow() {
  // Deferred because the call comes from a signal of that same screen.
  if (m_privacyScreen) m_privacyScreen->deleteLater();
  m_privacyScreen = nullptr;
  show();
}

void MainWindow::on_getAccountDetailsComplete() {
  // The worker gets its own copy of the path and so never touches the window's members from
  // another thread.
  const QString logFolder = m_logFolder;
  m_zipWatcher.setFuture(QtConcurrent::run([logFolder] {
    QString archive;
    // pack() fills in the path even when it fails, so failure is turned into an empty string here,
    // which on_createZip() tests for.
    return CrashEvidence::pack(logFolder, archive) ? archive : QString();
  }));
}

void MainWindow::on_createZip() {
  m_zipPath = m_zipWatcher.result();
  // The folder is no longer needed whether or not packing worked: the dumps themselves are still
  // in the log folder.
  CrashEvidence::removeCrashFolder(m_logFolder);
  if (m_zipPath.isEmpty()) {
    // A failed packing joins the normal ending with a null response instead of starting an upload.
    on_crashLogSent(nullptr);
    return;
  }
  // The description is taken from the editor only if the user saw it; a silent run sends an empty
  // one.
  m_conference->uploadCrashLog(m_zipPath, m_mode == ShowDialog ? plainTextEdit->toPlainText() : QString());
}

void MainWindow::on_crashLogSent(ServerResponse *result) {
  const bool succeeded = PlixConference::uploadSucceeded(result);
  TRACE_LOG(LOG_SEVERITY_INFO, "Crash report sent: %d", int(succeeded));
  // On failure neither the archive nor the dumps are touched, so the evidence stays in the log
  // folder.
  if (succeeded) {
    QFile::remove(m_zipPath);
    CrashEvidence::removeFiles(m_dumps);
  }
  if (m_mode == ShowDialog) {
    hide();
    // Returns only once the user has closed the alert, so finish() cannot end the program while
    // the message is still being read.
    showSupportAlert(this, "Info", AlertImageType::Information,
                     succeeded ? "Crash data uploaded on server successfully" : "Crash data upload on server failed");
  }
  finish();
}

// Three outcomes: a refused credential asks again, any other failure in the shown mode brings the
// form back for a new try, and everything else ends the run.
void MainWindow::on_loginError(QString text) {
  const bool canSend = m_conference->canSend();
  // The service refused the credential: the user signs in again, told why.
  if (canSend && text == QLatin1String(SignInRules::kInvalidCredentials)) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "Sign-in for the crash report refused: %s", qPrintable(text));
    askToSignIn(text);
    return;
  }
  hide();
  // Unlike the upload result, this alert does not depend on the mode and appears in a silent run
  // as well.
  showSupportAlert(this, "Error", AlertImageType::ConnectionError,
                   canSend ? "Unable to connect to meeting server" : "Crash report cannot be sent");
  TRACE_LOG(LOG_SEVERITY_ERROR, "Unable to connect to meeting server");
  if (m_mode != ShowDialog || !canSend) {
    finish();
    return;
  }
  m_sending = false;
  setBusy(false);
  preloaderAnimation->hide();
  show();
}

void MainWindow::finish() {
  // Does no harm when on_createZip() has already removed the folder.
  CrashEvidence::removeCrashFolder(m_logFolder);
  close();
  // Closing the window does not end the program, because main() turned off quitting with the last
  // window; this signal does.
  emit sig_finished();
}

// The window's place among the desktop's windows, changed on the window as
// it stands: it is not hidden and shown again, so a press that asks for it
// still ends in its click.
void MainWindow::setOnTop(bool onTop) {
  // Every press on the window ends up here, so the flags are touched only when something changes.
  if (isOnTop() == onTop) return;
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
  // setWindowFlags() would hide the window. overrideWindowFlags() only records the new flags in
  // the widget, so the native window has to be told separately below; before it exists there is no
  // handle and nothing to tell.
  overrideWindowFlags(flags);
  if (QWindow *handle = windowHandle()) handle->setFlags(flags);
}

bool MainWindow::isOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// A press on any of the window's controls is a press on the window.
bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
  // Controls take their presses themselves, so mousePressEvent() would miss them. For "Crash Data"
  // the press puts the window on top first, then the click on release takes it down again, so it
  // ends below. The event is passed on, so the control still reacts.
  if (event->type() == QEvent::MouseButtonPress) setOnTop(true);
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::mousePressEvent(QMouseEvent *event) {
  setOnTop(true);
  // Starts a possible drag: the same m_drag receives the moves that follow in mouseMoveEvent().
  m_drag.press(this, event);
  event->accept();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event) {
  m_drag.move(this, event);
  event->accept();
}
