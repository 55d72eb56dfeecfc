// The About page: version, notice line and sending the log files.

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>

#include "home/alertdialog.h"
#include "home/crashlogreporter.h"
#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "shell/writelog.h"

// Fills the page when it is loaded, offering the log button only in a meeting, and runs log
// sending as a round trip. A click takes the dialog off the always-on-top level and opens one
// modal reporter; its closing signal removes it, restores the level and reports the result.
void PreferencesDialog::fillAboutPage() {
  setTabLook(ui->tabAboutSettingButton, true);
  ui->sendLogsButton->setVisible(meeting.inMeeting);
  ui->appVersionLbl->setText("Version: " + QCoreApplication::applicationVersion());
  ui->appCopyrightsLbl->setText(QString("\u00A9 %1 Plix Conference").arg(QDate::currentDate().year()));
  if (meeting.inMeeting) setTabOrder(ui->sendLogsButton, ui->tabAudioSetup);
}

// Leaving the always-on-top level lets the reporter come to the front.
void PreferencesDialog::on_sendLogsButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_sendLogsButton_clicked");
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  // Changing a window flag hides a visible widget in Qt, so it has to be shown again.
  show();
  if (!logReporter) {
    logReporter = new CrashLogReporter(this);
    logReporter->setModal(true);
    logReporter->show();
    logReporter->raise();
    logReporter->activateWindow();
  }
  // A further click while the reporter exists reaches this line again; the unique connection keeps
  // the slot from running twice per signal.
  connect(logReporter, &CrashLogReporter::sig_destroyCrashDialog, this, &PreferencesDialog::on_destroyLogReporter,
          Qt::UniqueConnection);
}

void PreferencesDialog::on_destroyLogReporter(bool finished, bool success) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_destroyLogReporter [%d][%d]", finished, success);
  if (logReporter) {
    disconnect(logReporter, &CrashLogReporter::sig_destroyCrashDialog, this, &PreferencesDialog::on_destroyLogReporter);
    logReporter->hide();
    logReporter->deleteLater();
    // deleteLater acts only back in the event loop, so the pointer is emptied now and the next
    // click builds a new reporter.
    logReporter.clear();
  }
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  show();
  // With finished false, success is ignored and no notice appears; true and false gives the
  // warning.
  if (!finished) return;
  auto *notice = new AlertDialog(this);
  notice->setTitle(QString());
  notice->setSingleButtonMode(true);
  notice->setDisplayImage(success ? AlertImageType::Information : AlertImageType::Warning);
  notice->setDescription(success ? "Log submitted successfully" : "Log submission failed");
  notice->centerOnRect(true, x(), y(), width(), height());
  notice->setModal(true);
  notice->setAttribute(Qt::WA_DeleteOnClose);
  connect(notice, &QDialog::finished, notice, &QObject::deleteLater);
  notice->show();
}
