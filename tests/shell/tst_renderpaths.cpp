// The choice between the OpenGL and the raster paths: the override, and
// which device nodes count as a graphics device.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/renderpaths.h"

using RenderPaths::Path;

// Lets a Path travel in a QVariant, which the Path column of decide_data and its QFETCH in decide
// need. The macro has to stand outside any namespace and before the first such use.
Q_DECLARE_METATYPE(RenderPaths::Path)

class TestRenderPaths : public QObject {
  Q_OBJECT

 private slots:
  void decide_data() {
    QTest::addColumn<QString>("overrideValue");
    QTest::addColumn<bool>("devicePresent");
    QTest::addColumn<Path>("expected");
    QTest::newRow("device") << QString() << true << Path::OpenGL;
    QTest::newRow("no device") << QString() << false << Path::Raster;
    QTest::newRow("raster asked with a device") << "raster" << true << Path::Raster;
    QTest::newRow("opengl asked without a device") << "opengl" << false << Path::OpenGL;
    // Text that names neither path gives the same result here as no override at all: without a
    // device, raster.
    QTest::newRow("unknown value") << "vulkan" << false << Path::Raster;
  }

  void decide() {
    QFETCH(QString, overrideValue);
    QFETCH(bool, devicePresent);
    QFETCH(Path, expected);
    QCOMPARE(RenderPaths::decide(overrideValue, devicePresent), expected);
  }

  void graphicsDevice_data() {
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<bool>("expected");
    QTest::newRow("no dri folder") << QStringList() << false;
    QTest::newRow("empty dri folder") << QStringList{"dri/"} << false;
    // A folder inside dri is no device; only an entry such as renderD128 or card0 makes the answer
    // true.
    QTest::newRow("only by-path links") << QStringList{"dri/by-path/"} << false;
    QTest::newRow("render node") << QStringList{"dri/renderD128"} << true;
    QTest::newRow("card node") << QStringList{"dri/card0"} << true;
    QTest::newRow("nvidia") << QStringList{"nvidia0", "nvidiactl"} << true;
    // The control node alone does not count; the row above has nvidia0 beside it.
    QTest::newRow("nvidia control only") << QStringList{"nvidiactl"} << false;
  }

  void graphicsDevice() {
    QFETCH(QStringList, nodes);
    QFETCH(bool, expected);
    QTemporaryDir dev;
    for (const QString &node : nodes) {
      if (node.endsWith('/')) {
        QVERIFY(QDir(dev.path()).mkpath(node));
        continue;
      }
      // The parent folder must exist before the file can be created: "dri/card0" gives "dri",
      // while "nvidia0" gives ".", which is already there.
      QVERIFY(QDir(dev.path()).mkpath(QFileInfo(node).path()));
      QFile file(dev.path() + "/" + node);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(RenderPaths::graphicsDevicePresent(dev.path()), expected);
  }

  // A process that never chose keeps the OpenGL paths it always had.
  void unchosenIsOpenGL() { QCOMPARE(RenderPaths::current(), Path::OpenGL); }
};

QTEST_GUILESS_MAIN(TestRenderPaths)
#include "tst_renderpaths.moc"
