#pragma once

#include "home/framelessdialog.h"
#include "records/enginemetatypes.h"

class BusyAnimationLabel;
class PlixConference;
class PreloaderDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// The sign-in family's one-field requests (password recovery, the single
// sign-on e-mail): a user name or e-mail address checked while it is typed
// (blanks and characters beyond 320 are taken back at once) and on submit
// (the sign-in family's e-mail pattern), a request to the service with the
// busy animation in place of the field, the answer's error in a banner, and
// the way back to the sign-in window (close button, Esc, the global escape
// key: sig_showLoginWnd()). Enter and Return submit; other keys are
// swallowed. GUI thread.
class AddressRequestDialog : public FramelessDialog {
  Q_OBJECT
 public:
  // The banner's text; the field's background turns red while one shows.
  void showError(QString text);
  void clearError();

 signals:
  void sig_showLoginWnd();

 public slots:
  void on_closeButton_clicked();
  void idTextChanged(QString text);
  void on_OkActiveButtonPressed() {}
  void on_hotKeyEvent();
  void showContextMenu(const QPoint &pos);

 protected:
  // The messages of an empty, too long and malformed field.
  struct Messages {
    const char *empty;
    const char *tooLong;
    const char *invalid;
  };
  AddressRequestDialog(QWidget *parent, const char *objectName, QSize size, Messages messages);

  // Builds the common widgets at the form's places; the submit button is
  // named and styled by the subclass.
  void buildField(const QString &header, const QString &placeholder, int fieldY, int bannerY);
  void setSubmitButton(QPushButton *button);

  // Submit: the trimmed field when it passes, else the error is shown and
  // an empty text returned.
  QString checkedAddress();
  virtual void submit() = 0;
  // The field gives way to the busy animation while the request runs
  // (extra: more widgets that go with the field), and comes back.
  void showWaiting(bool waiting, std::initializer_list<QWidget *> extra = {});
  // The banner text of an answer other than a success.
  QString failureText(const ServerResponse &response) const;
  static bool isSuccess(const ServerResponse &response);
  // The banner appeared (true) or went (false).
  virtual void bannerChanged(bool) {}

  void keyPressEvent(QKeyEvent *event) override;
  // The pointer over the field (its background or the edit on it).
  bool eventFilter(QObject *watched, QEvent *event) override;

  PlixConference *conference;
  PreloaderDialog *preloader;
  QLabel *mailIDBGImgLbl = nullptr;
  QLineEdit *mailIdEdit = nullptr;
  QLabel *errorBannerLbl = nullptr;
  BusyAnimationLabel *preloaderAnimation = nullptr;
  QPushButton *submitButton = nullptr;

 private:
  // The field's background: red while the banner shows, else lit while the
  // pointer is over the field, else plain.
  void showFieldBackground();

  Messages messages;
  bool pointerOverBackground = false;
  bool pointerOverEdit = false;
};
