#include "programrunner.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>

#include "shell/configfileparser.h"
#include "shell/settingsstores.h"
#include "testsupport.h"

bool ProgramRunner::configureLogFolder() {
  const QString overlay = ConfigFileParser::overlayFilePath();
  QDir().mkpath(QFileInfo(overlay).absolutePath());
  QFile file(overlay);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QString("<?xml version='1.0' encoding='UTF-8'?>\n<root><QuorvantisSettings><LogFilePath>%1</LogFilePath>"
                     "</QuorvantisSettings></root>\n")
                 .arg(logFolder())
                 .toUtf8());
  return true;
}

void ProgramRunner::resetState() {
  QDir(logFolder()).removeRecursively();
  for (const char *name : {SettingsStores::kUserStore, SettingsStores::kTempStore, SettingsStores::kLegacyTempStore,
                           SettingsStores::kLegacyUserStore})
    SettingsStores::empty(*SettingsStores::open(name));
}

QProcess *ProgramRunner::start(const QStringList &args) {
  m_programs.push_back(std::make_unique<QProcess>());
  QProcess *program = m_programs.back().get();
  program->setProcessChannelMode(QProcess::ForwardedChannels);
  program->start(TestSupport::binDir() + "/PlixConference", args);
  program->waitForStarted();
  return program;
}

void ProgramRunner::killAll() {
  // A failed check shows what the program got to.
  if (QTest::currentTestFailed()) qInfo().noquote() << "Program log so far:\n" << logText().right(6000);
  for (auto &program : m_programs)
    if (program->state() != QProcess::NotRunning) {
      program->kill();
      program->waitForFinished();
    }
  m_programs.clear();
}

void ProgramRunner::terminate(QProcess *program) {
  ::kill(pid_t(program->processId()), SIGTERM);
  program->waitForFinished(20000);
}

bool ProgramRunner::xdotool(const QStringList &args) {
  QProcess tool;
  tool.start("xdotool", args);
  const bool done = tool.waitForFinished(20000) && tool.exitCode() == 0;
  if (!done) qWarning() << "xdotool" << args << "failed:" << tool.readAllStandardError();
  return done;
}

// The search walks the whole window tree and fails when a window goes away
// meanwhile, as the program's short-lived windows do while it starts: search
// again.
bool ProgramRunner::activateWindow(const QString &windowName) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (xdotool({"search", "--sync", "--onlyvisible", "--name", windowName, "windowactivate", "--sync"})) return true;
    QTest::qWait(200);
  }
  return false;
}

QString ProgramRunner::logFolder() const { return TestSupport::sandbox() + "/configured-logs"; }

QString ProgramRunner::logText() const {
  QString text;
  for (const QFileInfo &file : QDir(logFolder()).entryInfoList({"PlixConference_*_*_*.log"}, QDir::Files)) {
    QFile log(file.absoluteFilePath());
    if (log.open(QIODevice::ReadOnly)) text += QString::fromUtf8(log.readAll());
  }
  return text;
}

bool ProgramRunner::waitForLog(const QString &text, int count) {
  return QTest::qWaitFor([&] { return logText().count(text) >= count; }, 20000);
}
