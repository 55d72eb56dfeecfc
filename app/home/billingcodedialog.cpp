/*
 * Builds the billing code form and checks the input twice: while typing, a validator admits digits
 * and onBillingCodeChanged() cuts the text back to 20, and on submit the code is checked again
 * before it is stored. showError() and clearError() share the banner's visibility as the error
 * state. A valid submit ends with done(1). The close button, the window manager's close and the
 * global escape signal all arrive in on_closeButton_clicked(), which ends with done(0).
 */
#include "home/billingcodedialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "home/busyanimationlabel.h"
#include "home/fieldlimit.h"
#include "home/formwiring.h"
#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/windowmanagerclose.h"

namespace {

const int kBillingCodeMaxLength = 20;
const char kTooLong[] = "Billing code must be numeric only.\n  Max 20 characters.";
const char kNormalEditStyle[] =
    "QLineEdit{background-color: rgb(255, 255, 255); border: 2px solid rgb(133, 122, 180); border-radius: 7px;}"
    "QLineEdit:hover{background-color: rgb(255, 255, 255); border: 2px solid rgb(153, 146, 184); "
    "border-radius: 7px;}";
const char kErrorEditStyle[] =
    "QLineEdit{background-color: rgb(255, 255, 255); border: 2px solid rgb(189, 84, 101); border-radius: 7px;}";

}  // namespace

BillingCodeDialog::BillingCodeDialog(QWidget *parent)
    : FramelessDialog(parent, "BillingCodeDialog", QSize(530, 208)) {
  errorBannerLbl = DialogForm::label(
      this, "errorBannerLbl", QRect(24, 144, 303, 40), "Billing code ", 0,
      "background-color: rgb(236, 171, 182);\nborder-radius: 5px;\nbackground-image: "
      "url(:/Images/images/ic_validation_error1.png);\nbackground-repeat: no repeat;\nbackground-position: left "
      ";\npadding:25px;color:transparent;");
  // The banner is the pink ground of "errorText", which lies over it: its own
  // text has no room inside the padding, and drawn all the same it would run
  // across the message.
  errorBannerLbl->setFont(QFont("Arial", 11));
  errorBannerLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  preloaderAnimation = new BusyAnimationLabel(this);
  preloaderAnimation->setObjectName("preloaderAnimation");
  preloaderAnimation->setGeometry(201, 110, 128, 30);
  preloaderAnimation->hide();
  submitButton = DialogForm::button(this, "submitButton", QRect(351, 144, 160, 40), "Submit");
  // Makes this the button that QDialog presses on Enter.
  submitButton->setDefault(true);
  submitButton->setStyleSheet(ProgramLook::imageButtonStyle({"submit_default", "submit_hover", QString(), true}));
  billingCodeEdit = new QLineEdit(this);
  billingCodeEdit->setObjectName("billingCodeEdit");
  billingCodeEdit->setGeometry(24, 78, 482, 42);
  billingCodeEdit->setFrame(false);
  billingCodeEdit->setFont(ProgramLook::pixelFont("Arial", 15));
  billingCodeEdit->setPlaceholderText("Billing code required");
  billingCodeEdit->setInputMethodHints(Qt::ImhDigitsOnly);
  // Empty text counts as an unfinished match of "[0-9]+", so the field can be cleared while
  // typing; the submit handler refuses it. The validator sets no limit on the length.
  billingCodeEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]+"), billingCodeEdit));
  billingCodeEdit->setStyleSheet(kNormalEditStyle);
  QPushButton *close = DialogForm::closeButton(this, QRect(506, 10, 16, 16));
  DialogForm::label(this, "billingCodeHeaderLbl", QRect(24, 24, 356, 30), "Please enter the billing code:", 24)
      ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  errorText = DialogForm::label(this, "errorText", QRect(64, 151, 210, 28), QString(), 0,
                                "QLabel {color: rgb(189,84,101);background:transparent;}");
  errorText->setFont(ProgramLook::pixelFont("ArialMT", 12));
  // The two-line length message reads from the banner's top; only the
  // one-line empty message is centred (on submit).
  errorText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Both start hidden. From here on the visibility of the banner tells whether an error is
  // showing.
  errorBannerLbl->hide();
  errorText->hide();
  FormWiring::chainTabOrder({billingCodeEdit, submitButton, close});
  FormWiring::connectClicks(this, {{submitButton, &BillingCodeDialog::on_submitButton_clicked},
                                   {close, &BillingCodeDialog::on_closeButton_clicked}});
  // textChanged also reports changes made by the program, so shortening the text in the slot runs
  // the slot again.
  connect(billingCodeEdit, &QLineEdit::textChanged, this, &BillingCodeDialog::onBillingCodeChanged);
  connect(PlixConference::getInstance(), &PlixConference::sig_escapeKeyPressed, this,
          &BillingCodeDialog::on_hotKeyEvent);
  WindowManagerClose::route(this, &BillingCodeDialog::on_closeButton_clicked);
  billingCodeEdit->setFocus();
}

// The text is set before the early return, so a second error replaces the message of an open
// banner without repeating the rest. isVisible() also needs the dialog to be on screen.
void BillingCodeDialog::showError(const QString &message) {
  errorText->setText("  " + message);
  if (errorBannerLbl->isVisible()) return;
  errorBannerLbl->show();
  errorText->show();
  billingCodeEdit->setStyleSheet(kErrorEditStyle);
}

void BillingCodeDialog::clearError() {
  if (!errorBannerLbl->isVisible()) return;
  errorBannerLbl->hide();
  errorText->hide();
  billingCodeEdit->setStyleSheet(kNormalEditStyle);
}

// The limit holds while typing: characters before the cursor go until 20
// remain, in one more change of the text.
void BillingCodeDialog::onBillingCodeChanged(QString text) {
  // The order matters for an overlong text. With 21 digits, takeBack() cuts to 20, which enters
  // this slot again; that inner call clears the error and returns. showError() must therefore come
  // last, or the message would vanish at once.
  clearError();
  if (text.size() <= kBillingCodeMaxLength) return;
  FieldLimit::takeBack(billingCodeEdit, {kBillingCodeMaxLength, nullptr, {}});
  showError(kTooLong);
}

void BillingCodeDialog::on_submitButton_clicked() {
  const QString code = billingCodeEdit->text().trimmed();
  if (code.isEmpty()) {
    // The label serves both messages, so the alignment is set for the one line here and for the
    // two lines below.
    errorText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    showError("Billing code cannot be empty.");
    return;
  }
  // Holds the limit for the stored code by itself, without relying on the check made while typing.
  if (code.size() > kBillingCodeMaxLength) {
    errorText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    showError(kTooLong);
    return;
  }
  // Stored before done(1), because the caller reads getBillingCode() as soon as exec() returns.
  billingCode = code;
  submitButton->hide();
  billingCodeEdit->hide();
  preloaderAnimation->show();
  done(1);
}

void BillingCodeDialog::hidePreloader() { preloaderAnimation->hide(); }

// The request flag is cleared before done(0), so the code after exec() already finds the
// controller ready for another request.
void BillingCodeDialog::on_closeButton_clicked() {
  hidePreloader();
  PlixConference::getInstance()->resetRequestInProgress();
  done(0);
}

void BillingCodeDialog::on_hotKeyEvent() { on_closeButton_clicked(); }
