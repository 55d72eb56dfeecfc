#pragma once

#include <QFutureWatcher>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "engine/quorvantis_abi.h"
#include "shell/framelessdrag.h"

class PlixConference;
class PrivacyPolicyScreen;
class SignInPrompt;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The crash report window of the support program, and the run of the
// program: the constructor restores the desktop background that a screen
// share may have replaced, reads the user's standing choice
// "DisplayCrashDialog" and then
//   1 (and any value but 2 and 3): gathers the evidence and shows the window,
//      where the user describes the problem, chooses for later crashes and
//      submits or cancels;
//   2: gathers the evidence, signs in with the stored credentials and sends
//      the report without a window;
//   3: closes at once, gathering and sending nothing.
// Without a remembered credential, or when the service refuses it, the user
// is asked to sign in (SignInPrompt), in both modes that send; cancelling
// that ends a silent run and brings the window back otherwise.
// After the sign-in the crash folder is packed on the thread pool and
// uploaded; the result is reported (in mode 1) and the program ends. The
// dumps stay in the log folder, and the package in the log folder, until an
// upload succeeded. The end of the run closes the window and emits
// sig_finished(). GUI thread.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  enum Mode { ShowDialog = 1, AlwaysSend = 2, NeverSend = 3 };

  explicit MainWindow(QWidget *parent = nullptr);
  ~MainWindow() override;

  int mode() const { return m_mode; }
  // "DisplayCrashDialog" as a mode: "2" and "3" as they are, anything else 1.
  static Mode modeFromSetting(const QString &text);
  // Whether the window stays above ordinary windows: from the start, and
  // again after any press on it; not after "Crash Data".
  bool isOnTop() const;

 public slots:
  void on_closeButton_clicked();
  void on_option1Lbl_clicked();
  void on_submitButton_clicked();
  void on_cancelButton_clicked();
  void on_option2Lbl_clicked();
  void on_option3Lbl_clicked();
  void on_privacyPolicyButton_clicked();
  void on_displayCrashButton_clicked();
  void destroyPrivacyWindow();
  void on_getAccountDetailsComplete();
  void on_crashLogSent(ServerResponse *result);
  void on_loginError(QString text);
  void on_createZip();

 signals:
  // The run is over: the report was sent or given up; the program ends.
  void sig_finished();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void buildForm();
  void finishForm();
  void restoreDesktop();
  void collectCrashFiles();
  void signIn();
  void askToSignIn(const QString &reason);
  void dismissSignInPrompt();
  void checkOption(QRadioButton *option);
  void setBusy(bool busy);
  void setOnTop(bool onTop);
  // Removes the crash folder and ends the program.
  void finish();

  QPointer<PrivacyPolicyScreen> m_privacyScreen;
  QPointer<SignInPrompt> m_signInPrompt;
  // The user name of the last sign-in, filled into the sign-in window.
  QString m_userName;
  PlixConference *m_conference;
  Mode m_mode = ShowDialog;
  QString m_logFolder;
  QString m_zipPath;
  QStringList m_dumps;
  bool m_sending = false;
  QFutureWatcher<QString> m_zipWatcher;
  FramelessDrag m_drag;

  QPushButton *closeButton;
  QLabel *title;
  QPushButton *quorvantisIcon;
  QLabel *descriptionText;
  QLabel *subWindowTitle;
  QPushButton *submitButton;
  QPushButton *cancelButton;
  QPushButton *displayCrashButton;
  QPushButton *privacyPolicyButton;
  QRadioButton *option1Lbl;
  QRadioButton *option2Lbl;
  QRadioButton *option3Lbl;
  QPushButton *pushButton_3;
  QPlainTextEdit *plainTextEdit;
  QWidget *line_2;
  QLabel *preloaderAnimation;
  QLabel *editBoxLbl;
};
