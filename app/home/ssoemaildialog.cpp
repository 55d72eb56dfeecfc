/*
 * Asks the service which identity provider belongs to an e-mail address and, on success, starts
 * the login with it. Submitting checks the address, shows the wait and sends the lookup; the
 * answer comes back through a queued signal. Answers and connection errors meet in one handler,
 * which ends the wait and then either logs in or shows the failure. The lookupRunning flag ties an
 * error report to a pending lookup.
 */
#include "home/ssoemaildialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "home/busyanimationlabel.h"
#include "home/preloaderdialog.h"
#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"

namespace {

const int kBannerRoom = 40;
const char kEmailSetting[] = "SSOUserEmail";

}  // namespace

SSOEmailDialog::SSOEmailDialog(QWidget *parent)
    : AddressRequestDialog(parent, "SSOEmailDialog", QSize(530, 270),
                           {"Email address cannot be empty",
                            "Email address maximum character limit exceeded [max 320 char].", "Invalid Email address"}) {
  buildField("Single Sign On", "Work email address", 132, 92);
  ssoemailMsg = DialogForm::label(this, "ssoemailMsg", QRect(24, 62, 482, 22),
                                  "Please enter your work email to log in with SSO.", 15);
  QPushButton *next = DialogForm::button(this, "continueBtn", QRect(346, 196, 160, 40), "Continue");
  next->setStyleSheet(
      ProgramLook::imageButtonStyle({"continue_default", "continue_hover", "continue_pressed", true}));
  setSubmitButton(next);
  // The layout above leaves room for the banner; this takes it away for the start, so a height of
  // 270 becomes 230.
  bannerChanged(false);
  const QRect frame = frameGeometry();
  preloader->placeNearRect(true, frame.x(), frame.y(), frame.width(), frame.height() - kBannerRoom);
  // Queued, so the handler runs from the event loop after getIDPInfo() has returned, even if the
  // answer is emitted during that call.
  connect(conference, &PlixConference::sig_idpInfoReceived, this, &SSOEmailDialog::on_idpInfoReceivedComplete,
          Qt::QueuedConnection);
  connect(conference, &PlixConference::sig_serverConnectivityError, this, &SSOEmailDialog::on_idpInfoFailed,
          Qt::QueuedConnection);
  mailIdEdit->setText(SettingsStores::open(SettingsStores::kUserStore)->value(kEmailSetting).toString());
  clearError();
}

// The banner takes 40 px above the field: the window and its panel grow,
// the field and the button move down.
void SSOEmailDialog::bannerChanged(bool shown) {
  // The shift is relative to the current places, so calls must alternate between shown and hidden:
  // two equal calls in a row would move everything by 80 px.
  const int shift = shown ? kBannerRoom : -kBannerRoom;
  resize(width(), height() + shift);
  resizePanel(size());
  for (QWidget *widget : std::initializer_list<QWidget *>{mailIDBGImgLbl, mailIdEdit, submitButton, preloaderAnimation})
    if (widget) widget->move(widget->x(), widget->y() + shift);
}

void SSOEmailDialog::on_continueBtn_clicked() {
  const QString address = checkedAddress();
  // An empty result means there is no address to look up, so no wait begins.
  if (address.isEmpty()) return;
  showWaiting(true, {ssoemailMsg});
  lookupRunning = true;
  conference->getIDPInfo(address);
}

void SSOEmailDialog::on_idpInfoFailed(int httpStatus) {
  // Connection errors that arrive while no lookup is pending are ignored here.
  if (!lookupRunning) return;
  // Dressed up as an answer that carries just the HTTP status, so failures take the same path as
  // real answers.
  IDPResponse failed;
  failed.response.httpStatus = httpStatus;
  on_idpInfoReceivedComplete(failed);
}

void SSOEmailDialog::on_idpInfoReceivedComplete(IDPResponse response) {
  lookupRunning = false;
  showWaiting(false, {ssoemailMsg});
  if (isSuccess(response.response) && errorBannerLbl->isHidden()) {
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue(kEmailSetting, mailIdEdit->text().trimmed());
    store->sync();
    hide();
    conference->loginWithIdentityProvider(QString::fromStdString(response.identityProvider));
    clearError();
    return;
  }
  showError(failureText(response.response));
}
