// The whole program on a machine without a graphics device, under a real X
// server with a private keyring, driven with xdotool as a user would: it
// draws with the raster paths, so no OpenGL library nor rendering thread is
// ever loaded; the web engine comes only with the single sign-on window and
// still shows the provider's page and signs in; the segmentation stack stays
// out while no background is used; the chat and participant panels (Qt
// Quick) are drawn by the software scene graph. Screenshots of each step
// are kept.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QtTest>

#include "identitypage.h"
#include "programrunner.h"
#include "shell/renderpaths.h"
#include "testsupport.h"

namespace {

const int kWaitMs = 30000;
const char kFolder[] = "programnogpu";
// The program's small dialogs carry the title "Dialog" and the program's name.
const char kDialog[] = "^Dialog";

QString mappedLibraries(qint64 pid) {
  QFile maps(QString("/proc/%1/maps").arg(pid));
  return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
}

int threadsNamed(qint64 pid, const QString &prefix) {
  int count = 0;
  const QString tasks = QString("/proc/%1/task").arg(pid);
  for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks + "/" + task + "/comm");
    if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).startsWith(prefix)) ++count;
  }
  return count;
}

// The number of different colours in the window's picture on the screen: a
// panel whose views failed to draw is one flat colour.
int colours(const ProgramRunner::WindowPlace &window) {
  const QRect area = window.geometry;
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  QSet<QRgb> seen;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) seen.insert(shot.pixel(x, y));
  return seen.size();
}

}  // namespace

class TestProgramNoGpu : public QObject {
  Q_OBJECT

  ProgramRunner m_runner;
  IdentityPage m_identityPage;
  QProcess *m_program = nullptr;

  qint64 pid() const { return m_program->processId(); }

  // What the program must not have loaded on the raster paths.
  void verifyNoOpenGL() {
    const QString maps = mappedLibraries(pid());
    for (const char *library : {"libLLVM", "swrast_dri", "libGLX_mesa", "libQt5XcbGlxIntegration"})
      QVERIFY2(!maps.contains(library), library);
    QCOMPARE(threadsNamed(pid(), "llvmpipe"), 0);
  }

  void verifyNoSegmentation() {
    const QString maps = mappedLibraries(pid());
    for (const char *library : {"libsegmask", "libplix_backgroundreplacer", "libopencv_", "libgdal"})
      QVERIFY2(!maps.contains(library), library);
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_identityPage.start(TestSupport::sandbox() + "/identity"));
    QVERIFY(m_runner.configureLogFolder({{"SSOLoginURL", m_identityPage.pageAddress()},
                                         {"CACertificateFile", m_identityPage.caFile()}}));
    m_runner.resetState();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");  // the tests run as root
    // The same paths on a machine that has a graphics device.
    if (RenderPaths::graphicsDevicePresent("/dev")) qputenv("PLIX_RENDER_PATH", "raster");
  }

  void cleanupTestCase() {
    if (m_program) ProgramRunner::terminate(m_program);
    if (m_program) QCOMPARE(m_program->exitCode(), 0);
    m_runner.killAll();
  }

  // The sign-in window comes up without OpenGL, the web engine or the
  // segmentation stack.
  void signInWindowLoadsNoMore() {
    m_program = m_runner.start();
    const ProgramRunner::WindowPlace signIn = ProgramRunner::findWindow("^Sign In$");
    QVERIFY(!signIn.id.isEmpty());
    QTest::qWait(500);  // painted
    QVERIFY(ProgramRunner::saveScreenshot(signIn, kFolder, "01-sign-in"));
    verifyNoOpenGL();
    verifyNoSegmentation();
    QVERIFY(!mappedLibraries(pid()).contains("libQt5WebEngineCore"));
    QVERIFY(!mappedLibraries(pid()).contains("libplix_signonbrowser"));
  }

  // Single sign-on loads the browser, which shows the provider's page
  // without OpenGL; signing in there signs the program in.
  void singleSignOnLoadsTheBrowser() {
    const ProgramRunner::WindowPlace signIn = ProgramRunner::findWindow("^Sign In$");
    QVERIFY(ProgramRunner::clickAt(signIn, 135 + 90, 330 + 13));  // "Single Sign-On"
    const ProgramRunner::WindowPlace email = ProgramRunner::findWindow(kDialog);
    QVERIFY(!email.id.isEmpty());
    QVERIFY(ProgramRunner::activateWindow(kDialog));
    QVERIFY(ProgramRunner::xdotool({"key", "ctrl+a"}));
    QVERIFY(ProgramRunner::xdotool({"type", "--delay", "20", "demo@plix.example"}));
    QVERIFY(ProgramRunner::clickAt(email, 346 + 80, 156 + 20));  // "Continue"

    const ProgramRunner::WindowPlace web = ProgramRunner::findWindow("^Single Sign On$");
    QVERIFY(!web.id.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!m_identityPage.requests().isEmpty(), kWaitMs);
    QVERIFY(mappedLibraries(pid()).contains("libQt5WebEngineCore"));
    // The page is drawn: more than the window's plain background.
    QTRY_VERIFY_WITH_TIMEOUT(colours(ProgramRunner::findWindow("^Single Sign On$")) > 8, kWaitMs);
    QVERIFY(ProgramRunner::saveScreenshot(ProgramRunner::findWindow("^Single Sign On$"), kFolder, "02-sso-page"));
    verifyNoOpenGL();

    QVERIFY(ProgramRunner::clickAt(web, web.geometry.width() / 2, web.geometry.height() / 2));  // "Sign in"
    QVERIFY(m_runner.waitForLog("on_LoginCompleted"));
  }

  // In the meeting with the chat panel open: both Qt Quick views are drawn,
  // still without OpenGL or the segmentation stack.
  void chatPanelDrawsWithoutOpenGL() {
    // A new user's first sign-in shows the quick tour, and the choice of
    // audio once it is closed. Each is pressed once it has the keyboard: the
    // loading window before them bears the same name, so they are told by
    // their height.
    const auto dialogWithTheKeyboard = [](const QString &notId) {
      ProgramRunner::WindowPlace dialog;
      QTest::qWaitFor(
          [&] {
            dialog = ProgramRunner::activeWindow();
            return dialog.geometry.height() > 200 && dialog.id != notId;
          },
          kWaitMs);
      return dialog.id;
    };
    const QString tour = dialogWithTheKeyboard(QString());
    QVERIFY(!tour.isEmpty());
    QVERIFY(ProgramRunner::xdotool({"key", "Escape"}));  // closes the tour
    QVERIFY(m_runner.waitForLog("displayCallSelectionDialog"));
    QVERIFY(!dialogWithTheKeyboard(tour).isEmpty());
    QVERIFY(ProgramRunner::xdotool({"key", "Escape"}));  // joins without audio
    const ProgramRunner::WindowPlace bar = ProgramRunner::findWindow("^PlixConference$");
    QVERIFY(!bar.id.isEmpty());
    QVERIFY(m_runner.waitForLog("on_chatInitCompleted"));
    QVERIFY(ProgramRunner::clickAt(bar, 204 + 30, 47 + 21));  // "Chat"
    QVERIFY(m_runner.waitForLog("on_ChatButton_clicked"));
    ProgramRunner::WindowPlace chat;  // the panel takes the focus
    QVERIFY(QTest::qWaitFor(
        [&] {
          chat = ProgramRunner::activeWindow();
          return chat.id != bar.id && chat.geometry.height() > 300;
        },
        kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(colours(chat) > 16, kWaitMs);
    QTest::qWait(1000);  // the participant list filled
    QVERIFY(ProgramRunner::saveScreenshot(chat, kFolder, "03-chat-panel"));
    QVERIFY(ProgramRunner::saveScreenshot(bar, kFolder, "04-bar-in-meeting"));
    QVERIFY(!m_runner.logText().contains("Quick Widget Error"));
    verifyNoOpenGL();
    verifyNoSegmentation();
  }
};

QTEST_MAIN(TestProgramNoGpu)
#include "tst_programnogpu.moc"
