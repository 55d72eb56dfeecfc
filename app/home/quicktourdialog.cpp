/*
 * Builds a small window around one stored yes/no choice. The constructor reads the choice from the
 * user store into the check box; after that, a change of the box runs through one slot, which
 * writes it back and announces it. The ways out all end in the same signal, so closing the window
 * stays with the receiver.
 */
#include "home/quicktourdialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/windowmanagerclose.h"

namespace {

const char kSetting[] = "ShowQuickTourOnStart";

}  // namespace

QuickTourDialog::QuickTourDialog(QWidget *parent) : FramelessDialog(parent, "QuickTourDialog", QSize(525, 310)) {
  DialogForm::label(this, "label_2", QRect(30, 16, 441, 21), "Quick Tour!", 24, "color:white");
  QPushButton *close = DialogForm::closeButton(this, QRect(500, 7, 20, 20));
  DialogForm::label(this, "quickTourLabel", QRect(20, 45, 483, 225), QString(), 0,
                    "QLabel {background-image: url(:/Images/images/quick-tour-pop-win.png);"
                    "background-repeat: no-repeat;background-position: center center;}");
  showMessageOnStartCheckBox = new QCheckBox("Show this message on start", this);
  showMessageOnStartCheckBox->setObjectName("showMessageOnStartCheckBox");
  showMessageOnStartCheckBox->setGeometry(20, 275, 260, 30);
  showMessageOnStartCheckBox->setFont(ProgramLook::pixelFont("Arial", 15));
  showMessageOnStartCheckBox->setStyleSheet(ProgramLook::darkCheckBoxStyle());
  // Ticked before the signal is connected, so restoring the stored choice neither writes it back
  // nor announces it. A setting that was never written reads as false.
  showMessageOnStartCheckBox->setChecked(
      SettingsStores::open(SettingsStores::kUserStore)->value(kSetting, false).toBool());
  connect(showMessageOnStartCheckBox, &QCheckBox::stateChanged, this,
          &QuickTourDialog::on_showMessageOnStartCheckBox_stateChanged);
  connect(close, &QPushButton::clicked, this, &QuickTourDialog::on_closeButton_clicked);
  connect(PlixConference::getInstance(), &PlixConference::sig_escapeKeyPressed, this,
          &QuickTourDialog::on_hotKeyEvent);
  WindowManagerClose::route(this, &QuickTourDialog::on_closeButton_clicked);
}

// Behaves like a click once the window is built: a real change is also stored and announced.
// Setting the state the box already has does nothing, since Qt then emits no stateChanged.
void QuickTourDialog::setShowMessageOnStartChecked(bool checked) { showMessageOnStartCheckBox->setChecked(checked); }

void QuickTourDialog::on_showMessageOnStartCheckBox_stateChanged(int state) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  // Qt reports 0 for unticked and 2 for ticked, so 2 > 0 stores true.
  store->setValue(kSetting, state > 0);
  store->sync();
  emit sig_updateQuickTourSetting(state > 0);
}

void QuickTourDialog::on_closeButton_clicked() { emit sig_closeQuickTourDialog(); }

void QuickTourDialog::on_hotKeyEvent() { emit sig_closeQuickTourDialog(); }

void QuickTourDialog::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) emit sig_closeQuickTourDialog();
  // Accepting the event keeps the key from travelling on to the parent.
  event->accept();
}
