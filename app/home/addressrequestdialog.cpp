/*
 * Runs the shared part of a one-field request: the field is checked during typing and again on
 * submit, while the subclass sends the request and judges the answer. Errors go through showError
 * and clearError, which keep the banner, the field's background and the subclass's layout in step.
 * During a request showWaiting swaps the field for the animation, and failureText turns a failed
 * answer into banner text. Leaving is just a signal; its receiver changes the windows.
 */
#include "home/addressrequestdialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "home/busyanimationlabel.h"
#include "home/fieldlimit.h"
#include "home/loginscreen.h"
#include "home/preloaderdialog.h"
#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/networkinterface.h"
#include "shell/signinrules.h"
#include "shell/windowmanagerclose.h"
#include "shell/writelog.h"

namespace {

// Both the check while typing and the check on submit use this limit.
const int kAddressMaxLength = 320;
const char kRequestFailed[] = "Login Recovery Failed";
const char kNoInternet[] = "Unable to connect to the Internet.";
// The left padding keeps the text clear of the icon drawn at the left edge.
const char kBannerStyle[] =
    "QLabel{background-color: rgb(236, 171, 182);color: rgb(172, 42, 64);border-radius: 5px;"
    "background-image: url(:/Images/images/ic_validation_error.png);background-repeat: no-repeat;"
    "background-position: left center;padding-left: 40px;}";

}  // namespace

// Stores the shared objects and messages but builds no widgets. The subclass must call buildField
// and setSubmitButton before the dialog is used, because showWaiting and the Enter key use
// submitButton without a null check.
AddressRequestDialog::AddressRequestDialog(QWidget *parent, const char *objectName, QSize size, Messages messages)
    : FramelessDialog(parent, objectName, size),
      conference(PlixConference::getInstance()),
      preloader(PreloaderDialog::getInstance()),
      messages(messages) {}

void AddressRequestDialog::buildField(const QString &header, const QString &placeholder, int fieldY, int bannerY) {
  QPushButton *close = DialogForm::closeButton(this, QRect(width() - 24, 10, 16, 16));
  close->setStyleSheet(ProgramLook::imageButtonStyle({"close", "close_hover", QString(), true}));
  DialogForm::label(this, objectName() == QLatin1String("ForgotDialog") ? "recoverLoginHeaderLbl" : "ssoEmailHeaderLbl",
                    QRect(24, 24, width() - 60, 30), header, 24);
  // The background is a label of its own beneath the edit. For fieldY 100 it spans rows 100 to
  // 149, and the edit, 8 lower and 34 high, lies inside it from 108 to 141.
  mailIDBGImgLbl = DialogForm::label(this, "mailIDBGImgLbl", QRect(24, fieldY, 470, 50), QString(), 0, QString());
  mailIdEdit = new QLineEdit(this);
  mailIdEdit->setObjectName("mailIdEdit");
  mailIdEdit->setGeometry(84, fieldY + 8, 400, 34);
  mailIdEdit->setFont(ProgramLook::pixelFont("Arial", 15));
  mailIdEdit->setPlaceholderText(placeholder);
  mailIdEdit->setContextMenuPolicy(Qt::CustomContextMenu);
  mailIdEdit->setStyleSheet("QLineEdit{border:none;background:transparent;color:rgb(51,51,51);}");
  errorBannerLbl = DialogForm::label(this, "errorBannerLbl", QRect(24, bannerY, 482, 34), QString(), 15, kBannerStyle);
  errorBannerLbl->hide();
  // The banner has to exist by now, since the background is chosen by whether it is hidden.
  showFieldBackground();
  mailIDBGImgLbl->installEventFilter(this);
  mailIdEdit->installEventFilter(this);
  preloaderAnimation = new BusyAnimationLabel(this);
  preloaderAnimation->setObjectName("preloaderAnimation");
  preloaderAnimation->setGeometry(201, fieldY + 10, 128, 30);
  preloaderAnimation->hide();
  connect(close, &QPushButton::clicked, this, &AddressRequestDialog::on_closeButton_clicked);
  // An empty field shows no error at first; its message comes when a change empties the text or on
  // submit.
  connect(mailIdEdit, &QLineEdit::textChanged, this, &AddressRequestDialog::idTextChanged);
  connect(mailIdEdit, &QWidget::customContextMenuRequested, this, &AddressRequestDialog::showContextMenu);
  connect(conference, &PlixConference::sig_escapeKeyPressed, this, &AddressRequestDialog::on_hotKeyEvent);
  WindowManagerClose::route(this, &AddressRequestDialog::on_closeButton_clicked);
  mailIdEdit->setFocus();
}

void AddressRequestDialog::setSubmitButton(QPushButton *button) {
  submitButton = button;
  // submit is virtual, so the click reaches the subclass's version.
  connect(button, &QPushButton::clicked, this, &AddressRequestDialog::submit);
}

void AddressRequestDialog::showFieldBackground() {
  // An error wins over the pointer. isHidden() is asked rather than isVisible(), which would be
  // false for a shown banner as long as the dialog itself is not on screen.
  const char *image = !errorBannerLbl->isHidden()                ? "username_input_error.png"
                      : pointerOverBackground || pointerOverEdit ? "username_input_focus.png"
                                                                 : "username_input_default.png";
  mailIDBGImgLbl->setPixmap(QPixmap(ProgramLook::imagePath(image)));
}

bool AddressRequestDialog::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  // Crossing from the background to the edit sends a Leave to one and an Enter to the other. With
  // a flag for each, the field stays lit whichever comes first.
  if ((watched == mailIDBGImgLbl || watched == mailIdEdit) && (type == QEvent::Enter || type == QEvent::Leave)) {
    (watched == mailIdEdit ? pointerOverEdit : pointerOverBackground) = type == QEvent::Enter;
    showFieldBackground();
  }
  return FramelessDialog::eventFilter(watched, event);
}

void AddressRequestDialog::showError(QString text) {
  errorBannerLbl->setText(text);
  // A new text replaces the old one, but the layout hook runs only when the banner appears, so a
  // subclass that shifts its widgets does so once.
  if (!errorBannerLbl->isHidden()) return;
  errorBannerLbl->show();
  showFieldBackground();
  bannerChanged(true);
}

void AddressRequestDialog::clearError() {
  if (errorBannerLbl->isHidden()) return;
  errorBannerLbl->hide();
  showFieldBackground();
  bannerChanged(false);
}

// Characters before the cursor are taken back until the address is short
// enough and holds no blank; that change runs the check once more on the
// shorter text before this call shows its own message.
void AddressRequestDialog::idTextChanged(QString text) {
  // An earlier error goes with each change, and the checks below decide whether a new one takes
  // its place.
  clearError();
  if (text.isEmpty()) {
    showError(messages.empty);
    return;
  }
  const bool tooLong = text.size() > kAddressMaxLength;
  if (!tooLong && !text.contains(' ')) return;
  FieldLimit::takeBack(mailIdEdit, {kAddressMaxLength, FieldLimit::isBlank, {}});
  // Shown after the nested run, whose clearError would wipe it. A blank typed after "ann" leaves
  // "ann" in the field with the invalid message above it, until the next change.
  showError(tooLong ? messages.tooLong : messages.invalid);
}

QString AddressRequestDialog::checkedAddress() {
  const QString address = mailIdEdit->text().trimmed();
  // The first failing check picks the message, and the length is tested before the pattern. An
  // empty return value means the banner is already showing, so the caller just stops.
  const char *error = address.isEmpty()                         ? messages.empty
                      : address.size() > kAddressMaxLength              ? messages.tooLong
                      : !SignInRules::isValidUserName(address)   ? messages.invalid
                                                                 : nullptr;
  if (!error) return address;
  showError(error);
  return QString();
}

void AddressRequestDialog::showWaiting(bool waiting, std::initializer_list<QWidget *> extra) {
  // The banner goes the usual way, so that the layout follows it.
  if (waiting) clearError();
  for (QWidget *widget : {static_cast<QWidget *>(mailIDBGImgLbl), static_cast<QWidget *>(mailIdEdit),
                          static_cast<QWidget *>(submitButton)})
    widget->setVisible(!waiting);
  for (QWidget *widget : extra) widget->setVisible(!waiting);
  preloaderAnimation->setVisible(waiting);
  // The shared preloader is hidden when the wait ends; starting a wait does not show it.
  if (!waiting) preloader->hide();
}

// The HTTP code alone is not enough: a 200 answer with a status other than 1 counts as a failure.
bool AddressRequestDialog::isSuccess(const ServerResponse &response) {
  return (response.httpStatus == 200 || response.httpStatus == 204) && response.status == 1;
}

// Meant for answers that isSuccess turned down. A 200 or 204 gives the service's own message if
// there is one, 401 the invalid message, and 0 without a network the connection message. The rest,
// such as 500, gets the general text.
QString AddressRequestDialog::failureText(const ServerResponse &response) const {
  if (response.httpStatus == 200 || response.httpStatus == 204)
    return response.message.empty() ? kRequestFailed : QString::fromStdString(response.message);
  if (response.httpStatus == 401) return messages.invalid;
  if (response.httpStatus == 0 && !NetworkInterface::getInstance()->isNetworkAvailable()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "%s", kNoInternet);
    return kNoInternet;
  }
  return kRequestFailed;
}

void AddressRequestDialog::on_closeButton_clicked() {
  // The animation stops here, but the dialog stays open until the receiver of the signal hides it.
  preloaderAnimation->hide();
  emit sig_showLoginWnd();
}

// Hidden, the dialog has handed over (to its notice or the provider's page).
void AddressRequestDialog::on_hotKeyEvent() {
  if (!isHidden()) on_closeButton_clicked();
}

void AddressRequestDialog::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      on_closeButton_clicked();
      break;
    case Qt::Key_Enter:
    case Qt::Key_Return:
      // The button is hidden while a request runs, so Enter cannot send a second one.
      if (submitButton->isVisible()) submit();
      break;
    default:
      break;
  }
  // The base class's handler is not called, so Esc has no effect beyond the case above.
  event->accept();
}

void AddressRequestDialog::showContextMenu(const QPoint &pos) {
  // Without the focus in the edit no menu opens.
  if (!mailIdEdit->hasFocus()) return;
  QMenu *menu = mailIdEdit->createStandardContextMenu();
  menu->setStyleSheet(Loginscreen::kEditMenuStyle);
  menu->exec(mailIdEdit->mapToGlobal(pos));
  delete menu;
}
