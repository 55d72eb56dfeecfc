// The user's wallpaper when the real program ends during a screen share, on
// a real X server with a window manager and a desktop settings store that
// outlives the program (GSettings' keyfile back end, as dconf does on a
// desktop). Ended by SIGTERM, as a desktop log-out ends it, the program puts
// the user's picture back on its way out; killed outright, it puts it back
// at its next start. Either way the stored location still names the user's
// picture, and the picture's placement and the screen saver are back too.
// Driven through the window system as a user would, watched through the
// test probe.

#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QUrl>
#include <QtTest>

#include "probeclient.h"
#include "programrunner.h"
#include "shell/settingsstores.h"
#include "testsupport.h"

namespace {

const int kWaitMs = 30000;
const char kBackground[] = "org.gnome.desktop.background";
const char kScreenSaver[] = "org.gnome.desktop.screensaver";

// The desktop's picture as the desktop reads it.
QString shownWallpaper() {
  QProcess gsettings;
  gsettings.start("gsettings", {"get", kBackground, "picture-uri"});
  if (!gsettings.waitForFinished(kWaitMs)) return QString();
  QString value = QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
  return value.size() >= 2 ? value.mid(1, value.size() - 2) : value;  // a GVariant string, quoted
}

bool showWallpaper(const QString &uri) {
  return QProcess::execute("gsettings", {"set", kBackground, "picture-uri", uri}) == 0;
}

// The placement of the picture and whether the screen saver may start, as
// "zoom|true".
QString placementAndScreenSaver() {
  QStringList values;
  for (const QStringList &key :
       {QStringList{kBackground, "picture-options"}, QStringList{kScreenSaver, "idle-activation-enabled"}}) {
    QProcess gsettings;
    gsettings.start("gsettings", QStringList{"get"} + key);
    if (!gsettings.waitForFinished(kWaitMs)) return QString();
    values << QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed().remove('\'');
  }
  return values.join('|');
}

QByteArray digestOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                        : QByteArray();
}

bool clickOn(const Seen &widget) {
  if (!widget.found()) return false;
  const QPoint at = widget.centre();
  return ProgramRunner::xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

}  // namespace

class TestProgramWallpaper : public QObject {
  Q_OBJECT

  ProgramRunner m_runner;
  ProbeClient m_probe{kWaitMs};
  QString m_socketName;
  QString m_userPicture;

  // The desktop shows the user's picture (or a copy of it).
  bool userPictureShown() {
    const QString shown = QUrl(shownWallpaper()).toLocalFile();
    return !shown.isEmpty() && digestOf(shown) == digestOf(m_userPicture);
  }
  bool plainPictureShown() { return shownWallpaper().endsWith("/resource/SolidAquaBlue.bmp"); }

  // "WallpaperLocation" names a copy of the user's picture.
  bool storedLocationIsTheUsers() {
    const QString stored = SettingsStores::userStore()->value("WallpaperLocation").toString();
    return QFileInfo(stored).fileName() == QFileInfo(m_userPicture).fileName() &&
           digestOf(stored) == digestOf(m_userPicture);
  }

  // Starts the program; the user signs in where the sign-in window comes
  // and is remembered, so that later starts sign in by themselves.
  QProcess *start() {
    QProcess *program = m_runner.start();
    if (!m_probe.connectTo(m_socketName, kWaitMs)) return nullptr;
    Seen window;
    const bool settled = QTest::qWaitFor(
        [&] { return (window = m_probe.first("Loginscreen")).found() || inMeeting(); }, kWaitMs);
    if (!settled) return nullptr;
    if (window.found() &&
        (!clickOn(m_probe.first("userNameEdit", window.id())) ||
         !ProgramRunner::xdotool({"type", "--delay", "20", "demo@plix.example"}) ||
         !clickOn(m_probe.first("passwordEdit", window.id())) ||
         !ProgramRunner::xdotool({"type", "--delay", "20", "PlixDemo-2024"}) ||
         !ProgramRunner::xdotool({"key", "Tab", "space", "Return"})))  // "Keep me signed in", then sign in
      return nullptr;
    return program;
  }

  // The whole screen as the user sees it, kept as <artifacts>/wallpaper/<name>.png.
  static void screenshot(const QString &name) {
    const QString folder = TestSupport::artifactsDir() + "/wallpaper";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + ".png"));
  }

  bool inMeeting() { return !m_probe.first("MeetingID").widget.value("text").toString().isEmpty(); }

  // In the meeting: the picker's first tile, the whole screen, is shared.
  void share() {
    QVERIFY(QTest::qWaitFor([this] { return inMeeting(); }, kWaitMs));
    // The choice of audio comes up with the meeting; this user joins without
    // (its Escape key).
    const Seen choice = m_probe.waitFor("VoiceConnection");
    QVERIFY(choice.found());
    const int left = choice.widget.value("x").toInt() + 4, top = choice.widget.value("y").toInt() + 4;
    QVERIFY(ProgramRunner::xdotool({"mousemove", "--sync", QString::number(left), QString::number(top), "click", "1"}));
    QVERIFY(ProgramRunner::xdotool({"key", "Escape"}));
    QVERIFY(QTest::qWaitFor([this] { return !m_probe.first("VoiceConnection").found(); }, kWaitMs));
    QVERIFY(clickOn(m_probe.first("PlayButton")));
    const Seen picker = m_probe.waitFor("SharingOptionsDialog");
    QVERIFY(picker.found());
    QVERIFY(QTest::qWaitFor([&] { return m_probe.first("shareOptionButton", picker.id()).found(); }, kWaitMs));
    QVERIFY(clickOn(m_probe.first("shareOptionButton", picker.id())));
    QVERIFY(clickOn(m_probe.first("shareButton", picker.id())));
    QVERIFY(QTest::qWaitFor([this] { return plainPictureShown(); }, kWaitMs));
    QVERIFY(storedLocationIsTheUsers());
  }

 private slots:
  void initTestCase() {
    qputenv("GSETTINGS_BACKEND", "keyfile");
    m_socketName = TestSupport::sandbox() + "/probe";
    QProcessEnvironment probe;
    ProbeClient::addToEnvironment(probe, m_socketName);
    for (const QString &name : probe.keys()) qputenv(name.toUtf8(), probe.value(name).toUtf8());
    QVERIFY(m_runner.configureLogFolder());
    m_runner.resetState();
    SettingsStores::setUserValue("ShowQuickTourOnStart", false);
    SettingsStores::setUserValue("DisableDesktopBackground", true);
    m_userPicture = TestSupport::sandbox() + "/holiday.png";
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 30));
    QVERIFY(picture.save(m_userPicture));
  }

  void init() {
    QVERIFY(showWallpaper(QUrl::fromLocalFile(m_userPicture).toString()));
    QCOMPARE(QProcess::execute("gsettings", {"set", kBackground, "picture-options", "zoom"}), 0);
    QCOMPARE(QProcess::execute("gsettings", {"set", kScreenSaver, "idle-activation-enabled", "true"}), 0);
    QVERIFY(userPictureShown());
  }

  void cleanup() { m_runner.killAll(); }

  // A log-out ends the program with SIGTERM: the user's picture is back
  // when it has ended.
  void endedBySignalDuringAShare() {
    QProcess *program = start();
    QVERIFY(program);
    share();
    screenshot("1-sharing-before-sigterm");
    ProgramRunner::terminate(program);
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QVERIFY(userPictureShown());
    QCOMPARE(placementAndScreenSaver(), QString("zoom|true"));
    QVERIFY(storedLocationIsTheUsers());
  }

  // Killed during a share, the program restores nothing; its next start
  // finds the plain picture it set and puts the user's back.
  void killedDuringAShareRestoredAtTheNextStart() {
    QProcess *program = start();
    QVERIFY(program);
    share();
    screenshot("2-sharing-before-kill");
    m_runner.killAll();
    QVERIFY(plainPictureShown());
    QCOMPARE(placementAndScreenSaver(), QString("stretched|false"));
    program = start();
    QVERIFY(program);
    QVERIFY(QTest::qWaitFor([this] { return userPictureShown(); }, kWaitMs));
    QCOMPARE(placementAndScreenSaver(), QString("zoom|true"));
    QVERIFY(storedLocationIsTheUsers());
    screenshot("3-started-again");
    ProgramRunner::terminate(program);
  }
};

QTEST_MAIN(TestProgramWallpaper)
#include "tst_programwallpaper.moc"
