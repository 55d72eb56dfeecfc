#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QPointer>
#include <QString>

#include "records/enginemetatypes.h"
#include "shell/framelessdrag.h"

class BusyAnimationLabel;
class PlixConference;
class PrivacyPolicy;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Utilities;

// The log sending dialog: sends the program's newest log files with a
// short description to the maker's support. Opening it copies the five
// newest daily logs into the report folder ("<log folder>/PlixConferenceLog/",
// emptied first); "Submit" zips that folder on the thread pool, deletes it,
// uploads the archive through the session controller and deletes the
// archive once the answer is in. The owner learns the outcome from
// sig_destroyCrashDialog(sent, succeeded), then hides and deletes the
// dialog. "Cancel" also deletes the report folder; the close button and Esc
// leave it for "Log Data", which opens it in the file browser. "Privacy
// Policy" swaps the dialog for the policy window until that one is closed
// (its own close button, Esc, or the global escape key).
// GUI thread; only the packing runs on a pool thread, on copies.
class CrashLogReporter : public QDialog {
  Q_OBJECT
 public:
  explicit CrashLogReporter(QWidget *parent);

  // Refills the report folder from the log folder (see copyLogFiles).
  void createCrashReportDir();
  // Copies at most the five newest "PlixConference_*.log" plain files of
  // fromFolder into toFolder under their own names, replacing older copies.
  static void copyLogFiles(QString fromFolder, QString toFolder);
  // Packs the report folder of logFolder; returns the archive's path (the
  // archive may be missing when nothing could be packed). Pool thread.
  static QString createZipThread(QString logFolder);

  QString reportFolder() const { return m_reportFolder; }

 signals:
  // sent: an upload was answered; succeeded: the service accepted it.
  void sig_destroyCrashDialog(bool sent, bool succeeded);

 public slots:
  void on_closeSendCrash_clicked();
  void on_cancelButton_clicked();
  void on_sendCrashButton_clicked();
  void on_crashData_clicked();
  void on_privacyPolicyButton_clicked();
  void on_destroyPrivacyScreen();
  // The global escape key: closes only the policy window while it is open.
  void on_hotKeyEvent();
  void on_createZip();
  void on_crashLogSent(ServerResponse response);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  void buildForm();
  void centreOnOwner();
  void removeReportFolder();

  QFrame *m_backgroundFrame = nullptr;
  QLabel *title = nullptr;
  QPushButton *closeSendCrash = nullptr;
  QLabel *staticText = nullptr;
  QFrame *borderFrame = nullptr;
  QPlainTextEdit *plainTextEdit = nullptr;
  BusyAnimationLabel *preloader = nullptr;
  QPushButton *sendCrashButton = nullptr;
  QPushButton *cancelButton = nullptr;
  QPushButton *privacyPolicyButton = nullptr;
  QFrame *line = nullptr;
  QPushButton *crashData = nullptr;

  QPointer<PrivacyPolicy> m_privacyPolicy;
  PlixConference *m_controller;
  Utilities *m_utilities;
  QString m_reportFolder;
  QString m_archivePath;
  bool m_sending = false;
  QFutureWatcher<QString> m_zipWatcher;
  FramelessDrag m_drag;
};
