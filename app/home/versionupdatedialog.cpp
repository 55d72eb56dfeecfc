/*
 * Builds a fixed-size frameless form, then turns clicks, Esc and the routed close request into one
 * of two outcomes: starting the installer download, or declining. Starting swaps the two choices
 * and the text for the animation and leaves the close button as the way out. Each declining path
 * emits the cancel signal before close(), so a directly connected receiver runs while the dialog
 * is still open.
 */
#include "home/versionupdatedialog.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "home/busyanimationlabel.h"
#include "home/formwiring.h"
#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/utilities.h"
#include "shell/windowmanagerclose.h"

namespace {

const int kMandatoryShift = 80;

}  // namespace

VersionUpdateDialog::VersionUpdateDialog(QWidget *parent, QString updateUrl, bool mandatory)
    : QDialog(parent), m_updateUrl(std::move(updateUrl)), m_mandatory(mandatory) {
  ProgramLook::loadImages();
  buildForm();
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  Utilities::getInstance()->placeDialog(this);
  // With one button left, it moves towards the middle: x goes from 28 to 108 for a button 160 wide
  // on a form 387 wide.
  if (mandatory) {
    updateNow->move(updateNow->x() + kMandatoryShift, updateNow->y());
    updateLater->hide();
  }
  progressBar->hide();
  using V = VersionUpdateDialog;
  connect(PlixConference::getInstance(), &PlixConference::sig_escapeKeyPressed, this, &V::on_hotKeyEvent);
  FormWiring::connectClicks(this, {{updateNow, &V::on_updateNow_clicked},
                                   {updateLater, &V::on_updateLater_clicked},
                                   {closeButton, &V::on_closeButton_clicked}});
  WindowManagerClose::route(this, &V::on_closeButton_clicked);
}

void VersionUpdateDialog::buildForm() {
  setObjectName("VersionUpdateDialog");
  setWindowTitle("Dialog");
  resize(387, 198);
  setStyleSheet("background-color:rgb(86,79,130);");
  backgroundFrame = new QFrame(this);
  backgroundFrame->setGeometry(rect());
  backgroundFrame->setStyleSheet(ProgramLook::panelStyle(12));
  title = FormWiring::whiteLabel(this, "title", QRect(30, 10, 291, 51), "Update Available", 24);
  closeButton =
      FormWiring::imageButton(this, "closeButton", QRect(360, 10, 16, 16), "Close", {"close", "close_hover", {}, true});
  description =
      FormWiring::whiteLabel(this, "description", QRect(30, 70, 341, 41), "Plix Conference update is available.", 15);
  updateLater = FormWiring::imageButton(this, "updateLater", QRect(208, 132, 160, 47), "Update Later",
                                        {"update_later_default", "update_later_hover", "update_later_pressed", true});
  updateNow = FormWiring::imageButton(this, "updateNow", QRect(28, 132, 160, 47), "Update Now",
                                      {"update_now_default", "update_now_hover", "update_now_pressed", true});
  progressBar = new BusyAnimationLabel(this);
  progressBar->setObjectName("progressBar");
  progressBar->setGeometry(130, 100, 128, 30);
  progressBar->setStyleSheet("background:transparent;");
  backgroundFrame->lower();
  FormWiring::chainTabOrder({updateNow, updateLater, closeButton});
}

void VersionUpdateDialog::on_updateNow_clicked() {
  // Stored before the download is requested, so installerPath() already names the target while the
  // transfer runs.
  m_installerPath = AppPaths::newDownloadFile("PlixConferenceSetup.exe");
  PlixConference *controller = PlixConference::getInstance();
  controller->setSetupDownloadFlag(true);
  controller->fileDownload(m_updateUrl, m_installerPath);
  // With both buttons gone, a second click cannot start another download.
  updateLater->hide();
  updateNow->hide();
  description->hide();
  progressBar->show();
}

// Aborts nothing, because this button is hidden once a download starts here. It is hidden for a
// mandatory update too, so a click on it reports false.
void VersionUpdateDialog::on_updateLater_clicked() {
  emit sig_versionUpdateCancel(m_mandatory);
  close();
}

void VersionUpdateDialog::on_closeButton_clicked() {
  // Requested whether or not a download was started, and before the signal, so the owner hears of
  // the refusal after the abort request.
  PlixConference::getInstance()->fileDownloadAbort();
  emit sig_versionUpdateCancel(m_mandatory);
  close();
}

void VersionUpdateDialog::on_hotKeyEvent() { on_closeButton_clicked(); }

void VersionUpdateDialog::keyPressEvent(QKeyEvent *event) {
  // QDialog's own handler is not called, so Esc does not go to reject() and Enter presses no
  // default button.
  if (event->key() == Qt::Key_Escape) on_closeButton_clicked();
  event->accept();
}

void VersionUpdateDialog::mousePressEvent(QMouseEvent *event) { drag.press(this, event); }

void VersionUpdateDialog::mouseMoveEvent(QMouseEvent *event) { drag.move(this, event); }
