// The plain desktop while sharing, on GSettings' memory backend: what the
// start of a share changed (the picture of the light and of the dark style,
// the placement, the screen saver) is undone exactly at its end, the user's picture
// comes back from its private copy when the original has gone, and a screen
// saver the user had switched off stays off. Keeping the computer awake
// for a call, a share and video, against a stand-in for logind: the
// request to the system ends with the last of them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "fakenetworkmanager.h"
#include "platform/desktopsettings.h"
#include "sharing/wallpaper.h"
#include "testsupport.h"

namespace {

QString picture(const QString &folder, const QString &name) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const QString path = folder + "/" + name;
  image.save(path, "PNG");
  return path;
}

QString uri(const QString &path) { return QUrl::fromLocalFile(path).toString(); }

}  // namespace

class TestWallpaper : public QObject {
  Q_OBJECT

  QTemporaryDir m_folder;
  FakeLogind m_logind;
  std::unique_ptr<Platform::DesktopSettings> m_desktop;
  QString m_plain;
  QString m_user;
  QString m_night;

 private slots:
  void initTestCase() {
    qputenv("GSETTINGS_BACKEND", "memory");
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_logind.start());
    TestSupport::makeProgramFolder();
    m_desktop = Platform::DesktopSettings::open();
    QVERIFY2(m_desktop, "the desktop schemas are installed by scripts/install-deps.sh");
    QVERIFY(m_desktop->hasDarkWallpaper());
    m_plain = picture(m_folder.path(), "plain.png");
  }

  void init() {
    m_user = picture(m_folder.path(), "holiday.png");
    m_night = picture(m_folder.path(), "night.png");
    m_desktop->setWallpaperUri(uri(m_user));
    m_desktop->setDarkWallpaperUri(uri(m_night));
    m_desktop->setPictureOptions("zoom");
    m_desktop->setScreenSaverEnabled(true);
  }

  // The build writes the plain picture beside the program: a BMP of one
  // colour that the share applies.
  void shippedPlainPictureIsOneColour() {
    const QString shipped = TestSupport::binDir() + "/resource/SolidAquaBlue.bmp";
    QImageReader reader(shipped);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QVERIFY(image.width() > 1 && image.height() > 1);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) QCOMPARE(image.pixel(x, y), image.pixel(0, 0));
    WallPaper wallPaper(shipped.toStdString());
    QVERIFY(wallPaper.setPlixConferenceBackground());
    QCOMPARE(m_desktop->wallpaperUri(), uri(shipped));
    QVERIFY(wallPaper.setOSBackground());
  }

  void shareReplacesAndRestores_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("placement");
    QTest::newRow("stretched") << 2 << "stretched";
    QTest::newRow("tiled") << 1 << "wallpaper";
    QTest::newRow("filled") << 10 << "zoom";
  }

  void shareReplacesAndRestores() {
    QFETCH(int, style);
    QFETCH(QString, placement);
    WallPaper wallPaper(m_plain.toStdString(), style);
    std::string copy;
    QVERIFY(wallPaper.copyCurrentWallpaper(copy));
    QCOMPARE(QFileInfo(QString::fromStdString(copy)).path(), WallPaper::copyFolder());
    QCOMPARE(QFile(WallPaper::copyFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    QVERIFY(wallPaper.setPlixConferenceBackground());
    QCOMPARE(m_desktop->wallpaperUri(), uri(m_plain));
    QCOMPARE(m_desktop->darkWallpaperUri(), uri(m_plain));
    QCOMPARE(m_desktop->pictureOptions(), placement);
    QVERIFY(!m_desktop->screenSaverEnabled());
    QVERIFY(wallPaper.isKeepingDisplayOn());
    QCOMPARE(m_logind.held(), 1u);
    QVERIFY(wallPaper.setOSBackground());
    QVERIFY(!wallPaper.isKeepingDisplayOn());
    QTRY_COMPARE(m_logind.held(), 0u);
    QCOMPARE(m_desktop->wallpaperUri(), uri(m_user));
    QCOMPARE(m_desktop->darkWallpaperUri(), uri(m_night));
    QCOMPARE(m_desktop->pictureOptions(), QString("zoom"));
    QVERIFY(m_desktop->screenSaverEnabled());
    // Nothing is left to undo.
    QVERIFY(!wallPaper.setOSBackground());
  }

  // The trace log tells what the share found and did, step by step.
  void shareStepsAreLogged() {
    WallPaper wallPaper(m_plain.toStdString());
    TestSupport::TraceCapture trace;
    std::string copy;
    QVERIFY(wallPaper.copyCurrentWallpaper(copy));
    QVERIFY(wallPaper.setPlixConferenceBackground());
    QVERIFY(wallPaper.setOSBackground());
    QStringList texts;  // the lines without their severity and function
    for (const QString &line : trace.lines())
      if (line.contains(" WallPaper::")) texts << line.section(' ', 2);
    const QString style = "Style of the wallpaper is:: zoom", tile = "Tile property of the wallpaper is:: 0";
    const QString plainStyle = "Style of the wallpaper is:: stretched";
    const QStringList expected{"Location of the wallpaper is:: " + m_user, style, tile,
                               "Location of the wallpaper is:: " + m_user, style, tile,
                               "Existing Wallpaper -> " + m_user, "Screen Saver Disabled ...",
                               "Set Wallpaper style to [2] tile...", "Set Wallpaper tile style to [0] tile...",
                               "Applied PlixConference Background: " + m_plain, "Screen Saver Enabled ...",
                               "Original WallPaper at [ " + QString::fromStdString(copy) + " ]  ...",
                               "Location of the wallpaper is:: " + m_plain, plainStyle, tile,
                               "current Wallpaper -> " + m_plain, "Set Wallpaper style to [zoom] tile...",
                               "Set Wallpaper tile style to [0] tile...", "Applied OS Background: " + m_user};
    QCOMPARE(texts, expected);
  }

  void restoresWhatWasChangedWhateverTheSettingsSayLater() {
    m_desktop->setScreenSaverEnabled(false);
    WallPaper wallPaper(m_plain.toStdString());
    QVERIFY(wallPaper.setPlixConferenceBackground());
    // Someone else changes the desktop meanwhile.
    m_desktop->setPictureOptions("centered");
    QVERIFY(wallPaper.setOSBackground());
    QCOMPARE(m_desktop->wallpaperUri(), uri(m_user));
    QCOMPARE(m_desktop->pictureOptions(), QString("zoom"));
    // The screen saver was off before the share: it stays off.
    QVERIFY(!m_desktop->screenSaverEnabled());
  }

  // Ended while sharing (the share's end never comes): what the share
  // changed is put back when the object goes.
  void endedWhileSharingRestores() {
    {
      WallPaper wallPaper(m_plain.toStdString());
      QVERIFY(wallPaper.setPlixConferenceBackground());
      QCOMPARE(m_desktop->wallpaperUri(), uri(m_plain));
    }
    QCOMPARE(m_desktop->wallpaperUri(), uri(m_user));
    QCOMPARE(m_desktop->darkWallpaperUri(), uri(m_night));
    QCOMPARE(m_desktop->pictureOptions(), QString("zoom"));
    QVERIFY(m_desktop->screenSaverEnabled());
  }

  // At the next start the desktop still shows the plain picture of a share
  // that never ended: the stored copy of the user's picture comes back.
  // Anything else the desktop shows is the user's and stays.
  void unfinishedShareRestoredAtStart_data() {
    QTest::addColumn<bool>("plainShown");
    QTest::addColumn<bool>("copyKept");
    QTest::addColumn<bool>("restored");
    QTest::newRow("plain picture shown") << true << true << true;
    QTest::newRow("the user's own picture shown") << false << true << false;
    QTest::newRow("plain picture shown, copy gone") << true << false << false;
  }

  void unfinishedShareRestoredAtStart() {
    QFETCH(bool, plainShown);
    QFETCH(bool, copyKept);
    QFETCH(bool, restored);
    std::string copy;
    {
      WallPaper before(m_plain.toStdString());
      QVERIFY(before.copyCurrentWallpaper(copy));
    }
    if (!copyKept) QVERIFY(QFile::remove(QString::fromStdString(copy)));
    const QString shown = plainShown ? uri(m_plain) : uri(m_night);
    m_desktop->setWallpaperUri(shown);
    m_desktop->setDarkWallpaperUri(shown);
    WallPaper wallPaper(m_plain.toStdString());
    QCOMPARE(wallPaper.restoreAfterUnfinishedShare(QString::fromStdString(copy)), restored);
    const QString expected = restored ? uri(QString::fromStdString(copy)) : shown;
    QCOMPARE(m_desktop->wallpaperUri(), expected);
    QCOMPARE(m_desktop->darkWallpaperUri(), expected);
  }

  // The copy stands in for the picture it was made of, in either style; a
  // dark picture of its own that has gone is put back as it was.
  void originalGoneComesBackFromTheCopy_data() {
    QTest::addColumn<bool>("samePictureForDark");
    QTest::newRow("one picture for both styles") << true;
    QTest::newRow("a dark picture of its own") << false;
  }

  void originalGoneComesBackFromTheCopy() {
    QFETCH(bool, samePictureForDark);
    if (samePictureForDark) m_desktop->setDarkWallpaperUri(uri(m_user));
    WallPaper wallPaper(m_plain.toStdString());
    std::string copy;
    QVERIFY(wallPaper.copyCurrentWallpaper(copy));
    QVERIFY(wallPaper.setPlixConferenceBackground());
    QVERIFY(QFile::remove(m_user));
    QVERIFY(QFile::remove(m_night));
    QVERIFY(wallPaper.setOSBackground());
    QCOMPARE(m_desktop->wallpaperUri(), uri(QString::fromStdString(copy)));
    QCOMPARE(m_desktop->darkWallpaperUri(), samePictureForDark ? uri(QString::fromStdString(copy)) : uri(m_night));
  }

  void copyGoneStillRestoresTheOriginal() {
    WallPaper wallPaper(m_plain.toStdString());
    std::string copy;
    QVERIFY(wallPaper.copyCurrentWallpaper(copy));
    QVERIFY(wallPaper.setPlixConferenceBackground());
    QVERIFY(QFile::remove(QString::fromStdString(copy)));
    QVERIFY(wallPaper.setOSBackground());
    QCOMPARE(m_desktop->wallpaperUri(), uri(m_user));
  }

  void withoutWallpaperNothingIsCopiedAndNoneComesBack() {
    m_desktop->setWallpaperUri("");
    WallPaper wallPaper(m_plain.toStdString());
    std::string copy;
    QVERIFY(!wallPaper.copyCurrentWallpaper(copy));
    QVERIFY(copy.empty());
    QVERIFY(wallPaper.setPlixConferenceBackground());
    QVERIFY(wallPaper.setOSBackground());
    QCOMPARE(m_desktop->wallpaperUri(), QString());
  }

  // Steps: "+call", "+video" and "-call", "-video" take and give back their
  // need; "+share" is the plain background, "-share" the user's back;
  // "leave" gives every need back. After each step, the requests that
  // logind holds.
  void keepAwakeEndsWithTheLastNeed_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<uint>>("held");
    QTest::newRow("a share") << QStringList{"+share", "-share"} << QList<uint>{1, 0};
    QTest::newRow("a share during a call") << QStringList{"+call", "+share", "-share", "-call"}
                                           << QList<uint>{1, 1, 1, 0};
    QTest::newRow("a call ending during a share") << QStringList{"+share", "+call", "-call", "-share"}
                                                  << QList<uint>{1, 1, 1, 0};
    QTest::newRow("call and video") << QStringList{"+call", "+video", "-call", "+call", "-video", "-call"}
                                    << QList<uint>{1, 1, 1, 1, 1, 0};
    QTest::newRow("a need given back twice") << QStringList{"+call", "+video", "-video", "-video", "-call"}
                                             << QList<uint>{1, 1, 1, 1, 0};
    QTest::newRow("leaving the meeting") << QStringList{"+call", "+share", "+video", "leave", "-share"}
                                         << QList<uint>{1, 1, 1, 0, 0};
  }

  void keepAwakeEndsWithTheLastNeed() {
    QFETCH(QStringList, steps);
    QFETCH(QList<uint>, held);
    WallPaper wallPaper(m_plain.toStdString());
    for (int i = 0; i < steps.size(); ++i) {
      const QString &step = steps.at(i);
      const auto need = step.endsWith("call") ? WallPaper::AwakeNeed::Call : WallPaper::AwakeNeed::Video;
      if (step == "+share")
        QVERIFY(wallPaper.setPlixConferenceBackground());
      else if (step == "-share")
        wallPaper.setOSBackground();
      else if (step == "leave")
        wallPaper.allowDisplayOff();
      else if (step.startsWith('+'))
        wallPaper.keepDisplayOn(need);
      else
        wallPaper.allowDisplayOff(need);
      QTRY_COMPARE(m_logind.held(), held.at(i));
      QCOMPARE(wallPaper.isKeepingDisplayOn(), held.at(i) != 0);
    }
  }

  void missingPlainPictureLeavesTheWallpaper() {
    WallPaper wallPaper((m_folder.path() + "/absent.bmp").toStdString());
    QVERIFY(!wallPaper.setPlixConferenceBackground());
    QCOMPARE(m_desktop->wallpaperUri(), uri(m_user));
    QCOMPARE(m_desktop->darkWallpaperUri(), uri(m_night));
    // Only the screen saver was switched, and only it comes back.
    QVERIFY(!m_desktop->screenSaverEnabled());
    QVERIFY(wallPaper.setOSBackground());
    QVERIFY(m_desktop->screenSaverEnabled());
    QCOMPARE(m_desktop->wallpaperUri(), uri(m_user));
  }
};

QTEST_MAIN(TestWallpaper)
#include "tst_wallpaper.moc"
