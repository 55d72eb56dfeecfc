// The desktop background put back by the support program, read back from
// the desktop's settings (the in-memory settings backend of the test).

// GIO before Qt: its headers name struct members "signals".
#include <gio/gio.h>

#include <QTemporaryDir>
#include <QtTest>

#include "support/wallpaper.h"
#include "testsupport.h"

namespace {

QString pictureUri(const char *key) {
  GSettings *settings = g_settings_new("org.gnome.desktop.background");
  gchar *value = g_settings_get_string(settings, key);
  const QString uri = QString::fromUtf8(value);
  g_free(value);
  g_object_unref(settings);
  return uri;
}

}  // namespace

class SupportWallpaperTest : public QObject {
  Q_OBJECT

 private slots:
  void storedLocationsBecomeUris_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("uri");
    QTest::newRow("path") << "/home/ann/Pictures/lake.jpg" << "file:///home/ann/Pictures/lake.jpg";
    QTest::newRow("path with blank and umlaut") << "/home/ann/Bilder/See blau ü.png"
                                                << "file:///home/ann/Bilder/See%20blau%20%C3%BC.png";
    QTest::newRow("file URI kept") << "file:///usr/share/backgrounds/a.svg" << "file:///usr/share/backgrounds/a.svg";
    QTest::newRow("empty") << "" << "";
  }
  void storedLocationsBecomeUris() {
    QFETCH(QString, location);
    QFETCH(QString, uri);
    QCOMPARE(WallPaper::backgroundUri(location), uri);
  }

  void restoresThePreviousPicture() {
    QTemporaryDir dir;
    const QString lake = dir.filePath("lake.jpg");
    QFile picture(lake);
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("jpeg");
    picture.close();
    const QString uri = QUrl::fromLocalFile(lake).toString(QUrl::FullyEncoded);
    QVERIFY(WallPaper().setPreviousBackground(lake));
    QCOMPARE(pictureUri("picture-uri"), uri);
    QCOMPARE(pictureUri("picture-uri-dark"), uri);

    // Nothing stored: the background stays.
    QVERIFY(!WallPaper().setPreviousBackground(QString()));
    QCOMPARE(pictureUri("picture-uri"), uri);

    // The stored picture is gone (as a path or as a URI): the background
    // stays, and the log says why.
    for (const QString &gone : {dir.filePath("gone.jpg"), QUrl::fromLocalFile(dir.filePath("gone.jpg")).toString()}) {
      TestSupport::TraceCapture trace;
      QVERIFY(!WallPaper().setPreviousBackground(gone));
      QCOMPARE(pictureUri("picture-uri"), uri);
      QCOMPARE(trace.lines().filter("Original WallPaper at [ " + dir.filePath("gone.jpg") + " ] not found ...").size(),
               1);
    }
  }
};

QTEST_GUILESS_MAIN(SupportWallpaperTest)
#include "tst_supportwallpaper.moc"
