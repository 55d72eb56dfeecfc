// The desktop after a share that did not end: a process sharing on an X
// server of its own (wallpaperchild) is killed, or its X server ends under
// it as a log-out that closes the display does (Qt then exits at once,
// without the windows' end). The desktop's settings live in GSettings'
// keyfile back end, which outlives the process as dconf does on a desktop,
// and are read back with the desktop's own tool: the user's picture, its
// placement and the screen saver are back, at once when the X server went,
// and at the next start after a kill.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QUrl>
#include <QtTest>

#include <memory>

#include "testsupport.h"

namespace {

const int kWaitMs = 20000;
const char kBackground[] = "org.gnome.desktop.background";
const char kScreenSaver[] = "org.gnome.desktop.screensaver";

QString gsettings(const QStringList &arguments) {
  QProcess tool;
  tool.start("gsettings", arguments);
  if (!tool.waitForFinished(kWaitMs) || tool.exitCode() != 0) return QString("(failed)");
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString desktopValue(const char *schema, const char *key) { return gsettings({"get", schema, key}); }

bool setDesktopValue(const char *schema, const char *key, const QString &value) {
  return QProcess::execute("gsettings", {"set", schema, key, value}) == 0;
}

// A GVariant string as gsettings prints it.
QString quoted(const QString &text) { return "'" + text + "'"; }

// An X server of the test's own, for the child alone.
class OwnXServer {
 public:
  bool start(const QString &folder) {
    const QString displayFile = folder + "/display";
    QFile::remove(displayFile);
    m_process.start("sh", {"-c",
                           "exec Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset -auth /dev/null "
                           "3>\"$0\" 2>/dev/null",
                           displayFile});
    if (!m_process.waitForStarted(kWaitMs)) return false;
    return QTest::qWaitFor(
        [&] {
          QFile file(displayFile);
          if (!file.open(QIODevice::ReadOnly)) return false;
          m_display = ":" + QString::fromLatin1(file.readAll()).trimmed();
          return m_display.size() > 1;
        },
        kWaitMs);
  }
  QString display() const { return m_display; }
  void end() {
    m_process.kill();
    m_process.waitForFinished(kWaitMs);
  }
  ~OwnXServer() { end(); }

 private:
  QProcess m_process;
  QString m_display;
};

}  // namespace

class TestUnfinishedShare : public QObject {
  Q_OBJECT

  QString m_child;
  QString m_plain;
  QString m_user;

  // Starts the share on its own X server; the copy of the user's picture it made.
  QString share(QProcess &child, OwnXServer &server) {
    if (!server.start(TestSupport::sandbox())) return QString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", server.display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    child.setProcessEnvironment(environment);
    child.start(m_child, {"share", m_plain});
    if (!child.waitForStarted(kWaitMs)) return QString();
    QByteArray said;
    if (!QTest::qWaitFor(
            [&] {
              said += child.readAllStandardOutput();
              return said.contains('\n') || child.state() == QProcess::NotRunning;
            },
            kWaitMs) ||
        !said.startsWith("sharing "))
      return QString();
    return QString::fromLocal8Bit(said.mid(8).trimmed());
  }

 private slots:
  void initTestCase() {
    m_child = qEnvironmentVariable("PLIX_WALLPAPER_CHILD");
    QVERIFY(QFileInfo(m_child).isExecutable());
    qputenv("GSETTINGS_BACKEND", "keyfile");
    const QString folder = TestSupport::sandbox() + "/pictures";
    QVERIFY(QDir().mkpath(folder));
    m_plain = folder + "/plain.png";
    m_user = folder + "/holiday.png";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(m_plain));
    picture.fill(QColor(200, 120, 30));
    QVERIFY(picture.save(m_user));
  }

  void init() {
    QVERIFY(setDesktopValue(kBackground, "picture-uri", QUrl::fromLocalFile(m_user).toString()));
    QVERIFY(setDesktopValue(kBackground, "picture-options", "zoom"));
    QVERIFY(setDesktopValue(kScreenSaver, "idle-activation-enabled", "true"));
  }

  void desktopPutBack_data() {
    QTest::addColumn<bool>("xServerEnds");  // else the process is killed
    QTest::newRow("the X server ended") << true;
    QTest::newRow("killed, then started again") << false;
  }

  void desktopPutBack() {
    QFETCH(bool, xServerEnds);
    QProcess child;
    OwnXServer server;
    const QString copy = share(child, server);
    QVERIFY(!copy.isEmpty());
    QCOMPARE(desktopValue(kBackground, "picture-uri"), quoted(QUrl::fromLocalFile(m_plain).toString()));
    QCOMPARE(desktopValue(kBackground, "picture-options"), quoted("stretched"));
    QCOMPARE(desktopValue(kScreenSaver, "idle-activation-enabled"), QString("false"));

    if (xServerEnds) {
      server.end();
      QVERIFY(child.waitForFinished(kWaitMs));
      QCOMPARE(child.exitStatus(), QProcess::NormalExit);  // Qt's own exit, not a signal
      QCOMPARE(desktopValue(kBackground, "picture-uri"), quoted(QUrl::fromLocalFile(m_user).toString()));
    } else {
      child.kill();
      QVERIFY(child.waitForFinished(kWaitMs));
      QCOMPARE(desktopValue(kScreenSaver, "idle-activation-enabled"), QString("false"));
      QProcess start;
      start.start(m_child, {"restore", m_plain, copy});
      QVERIFY(start.waitForFinished(kWaitMs));
      QCOMPARE(start.readAllStandardOutput().trimmed(), QByteArray("restored 1"));
      QCOMPARE(desktopValue(kBackground, "picture-uri"), quoted(QUrl::fromLocalFile(copy).toString()));
    }
    QCOMPARE(desktopValue(kBackground, "picture-options"), quoted("zoom"));
    QCOMPARE(desktopValue(kScreenSaver, "idle-activation-enabled"), QString("true"));

    // Put back once: a start after that finds nothing to do.
    QProcess again;
    again.start(m_child, {"restore", m_plain, copy});
    QVERIFY(again.waitForFinished(kWaitMs));
    QCOMPARE(again.readAllStandardOutput().trimmed(), QByteArray("restored 0"));
  }
};

QTEST_GUILESS_MAIN(TestUnfinishedShare)
#include "tst_unfinishedshare.moc"
