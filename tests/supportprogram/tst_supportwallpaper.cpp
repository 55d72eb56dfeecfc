// The desktop background put back by the support program, read back from
// the desktop's settings (the in-memory settings backend of the test).

// GIO before Qt: its headers name struct members "signals".
#include <gio/gio.h>

#include <QtTest>

#include "support/wallpaper.h"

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
    QVERIFY(WallPaper().setPreviousBackground("/home/ann/Pictures/lake.jpg"));
    QCOMPARE(pictureUri("picture-uri"), QString("file:///home/ann/Pictures/lake.jpg"));
    QCOMPARE(pictureUri("picture-uri-dark"), QString("file:///home/ann/Pictures/lake.jpg"));

    // Nothing stored: the background stays.
    QVERIFY(!WallPaper().setPreviousBackground(QString()));
    QCOMPARE(pictureUri("picture-uri"), QString("file:///home/ann/Pictures/lake.jpg"));
  }
};

QTEST_GUILESS_MAIN(SupportWallpaperTest)
#include "tst_supportwallpaper.moc"
