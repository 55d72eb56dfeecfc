/*
 * Starts PlixConference through QProcess and works its windows with the xdotool command, polling
 * until a window or a log text appears. The log functions read the folder that configureLogFolder
 * writes into the overlay, so the overlay has to be in place before the program starts logging.
 * Processes stay in m_programs from start until killAll, which resetState does not call. Window
 * functions get an id from xdotool first and then ask for its geometry; an empty id means no
 * window all the way through.
 */
#include "programrunner.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <csignal>

#include "shell/configfileparser.h"
#include "shell/settingsstores.h"
#include "testsupport.h"

// Writes the overlay anew, since WriteOnly truncates the file, so settings of an earlier call are
// gone. Values are escaped, but names go in as they are and must be valid element names.
bool ProgramRunner::configureLogFolder(const QList<QPair<QString, QString>> &settings) {
  const QString overlay = ConfigFileParser::overlayFilePath();
  QDir().mkpath(QFileInfo(overlay).absolutePath());
  QFile file(overlay);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QString values = QString("<LogFilePath>%1</LogFilePath>").arg(logFolder().toHtmlEscaped());
  for (const auto &setting : settings)
    values += QString("<%1>%2</%1>").arg(setting.first, setting.second.toHtmlEscaped());
  file.write(QString("<?xml version='1.0' encoding='UTF-8'?>\n<root><QuorvantisSettings>%1"
                     "</QuorvantisSettings></root>\n")
                 .arg(values)
                 .toUtf8());
  return true;
}

// Removes the folder itself along with its logs; logText gives empty text until the folder exists
// again.
void ProgramRunner::resetState() {
  QDir(logFolder()).removeRecursively();
  for (const char *name : {SettingsStores::kUserStore, SettingsStores::kTempStore, SettingsStores::kLegacyTempStore,
                           SettingsStores::kLegacyUserStore})
    SettingsStores::empty(*SettingsStores::open(name));
}

// The runner owns the process, so the pointer is good only until killAll. A program that could not
// be started is returned too, in the state NotRunning.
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
      // Waiting after the kill reaps the process before clear() destroys its QProcess.
      program->kill();
      program->waitForFinished();
    }
  m_programs.clear();
}

void ProgramRunner::terminate(QProcess *program) {
  ::kill(pid_t(program->processId()), SIGTERM);
  // A program still running after 20 seconds stays in m_programs, so killAll ends it later.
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
  // A try can itself take up to 20 seconds, because --sync makes xdotool wait for a match.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (xdotool({"search", "--sync", "--onlyvisible", "--name", windowName, "windowactivate", "--sync"})) return true;
    QTest::qWait(200);
  }
  return false;
}

namespace {

// The first line xdotool prints for the arguments.
QString xdotoolLine(const QStringList &args) {
  QProcess tool;
  tool.start("xdotool", args);
  tool.waitForFinished(20000);
  // Several matches come one id to a line, and only the first counts. A failed run and a search
  // without a match both give empty text.
  return QString::fromLatin1(tool.readAllStandardOutput()).section('\n', 0, 0).trimmed();
}

// The window's place, or an empty id when it has none (gone meanwhile).
ProgramRunner::WindowPlace placeOf(const QString &id) {
  QProcess place;
  place.start("xdotool", {"getwindowgeometry", "--shell", id});
  place.waitForFinished(20000);
  const QString shell = QString::fromLatin1(place.readAllStandardOutput());
  auto value = [&](const char *key) {
    // Picks the number out of a line such as WIDTH=800. A missing line gives 0, which the width
    // check below turns into an empty place.
    return QRegularExpression(QString("%1=(\\d+)").arg(key)).match(shell).captured(1).toInt();
  };
  if (value("WIDTH") <= 0) return {};
  return {id, QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"))};
}

}  // namespace

ProgramRunner::WindowPlace ProgramRunner::findWindow(const QString &windowName) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const QString id = xdotoolLine({"search", "--onlyvisible", "--name", windowName});
    if (!id.isEmpty()) {
      const WindowPlace place = placeOf(id);
      // A window that vanished between the search and the geometry query counts as not found, and
      // the search goes on.
      if (!place.id.isEmpty()) return place;
    }
    QTest::qWait(200);
  }
  return {};
}

bool ProgramRunner::waitUntilGone(const QString &windowName, int timeoutMs) {
  return QTest::qWaitFor([&] { return xdotoolLine({"search", "--onlyvisible", "--name", windowName}).isEmpty(); },
                         timeoutMs);
}

ProgramRunner::WindowPlace ProgramRunner::activeWindow() {
  const QString id = xdotoolLine({"getactivewindow"});
  return id.isEmpty() ? WindowPlace() : placeOf(id);
}

bool ProgramRunner::clickAt(const WindowPlace &window, int x, int y) {
  // Turns window coordinates into screen coordinates: 10, 20 in a window at 100, 50 is 110, 70.
  const QPoint at = window.geometry.topLeft() + QPoint(x, y);
  return xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())}) && xdotool({"click", "1"});
}

bool ProgramRunner::saveScreenshot(const WindowPlace &window, const QString &folder, const QString &name) {
  const QString path = TestSupport::artifactsDir() + "/" + folder;
  const QRect area = window.geometry;
  // Window id 0 grabs from the screen, so anything covering the window is in the picture.
  return QDir().mkpath(path) && QGuiApplication::primaryScreen()
                                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                    .save(path + "/" + name + ".png");
}

QString ProgramRunner::logFolder() const { return TestSupport::sandbox() + "/configured-logs"; }

QString ProgramRunner::logText() const {
  QString text;
  // Files come sorted by name, and their texts are joined in that order.
  for (const QFileInfo &file : QDir(logFolder()).entryInfoList({"PlixConference_*_*_*.log"}, QDir::Files)) {
    QFile log(file.absoluteFilePath());
    if (log.open(QIODevice::ReadOnly)) text += QString::fromUtf8(log.readAll());
  }
  return text;
}

bool ProgramRunner::waitForLog(const QString &text, int count) {
  // Counts over the whole log, earlier entries included: waiting for a second occurrence needs a
  // count of 2.
  return QTest::qWaitFor([&] { return logText().count(text) >= count; }, 20000);
}
