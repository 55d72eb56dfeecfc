// Background pictures the user brings: only whole PNG and JPEG pictures
// within the size limit are taken, known by their content whatever their
// name; a picture of odd shape is cut for a frame without scaling it whole.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "shell/backgroundpicture.h"

using BackgroundPicture::Check;

namespace {

// A picture of the size, red on its left half and blue on its right.
QImage halves(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::red);
  for (int y = 0; y < height; ++y)
    for (int x = width / 2; x < width; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
  return picture;
}

QByteArray encoded(const QImage &picture, const char *format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format);
  return bytes;
}

// A small SVG that describes a picture of 100000 x 100000 pixels.
const QByteArray kHugeSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\">"
    "<rect width=\"100000\" height=\"100000\" fill=\"red\"/></svg>";

}  // namespace

class BackgroundPictureTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_folder;

 private slots:
  void pictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("check");
    const auto picture = int(Check::Picture);
    const QByteArray png = encoded(halves(640, 480), "PNG");
    QTest::newRow("PNG") << "photo.png" << encoded(halves(640, 480), "PNG") << picture;
    QTest::newRow("JPEG") << "photo.jpg" << encoded(halves(640, 480), "JPEG") << picture;
    QTest::newRow("PNG named .jpg") << "photo.jpg" << encoded(halves(640, 480), "PNG") << picture;
    QTest::newRow("8 x 8192 PNG") << "strip.png" << encoded(halves(8, 8192), "PNG") << picture;
    QTest::newRow("8192 x 1 PNG") << "line.png" << encoded(halves(8192, 1), "PNG") << picture;
    QTest::newRow("8193 x 8 PNG") << "wide.png" << encoded(halves(8193, 8), "PNG") << int(Check::TooManyPixels);
    QTest::newRow("SVG") << "drawing.svg" << kHugeSvg << int(Check::NotAPicture);
    QTest::newRow("SVG named .png") << "drawing.png" << kHugeSvg << int(Check::NotAPicture);
    QTest::newRow("GIF") << "anim.gif" << encoded(halves(64, 48), "GIF") << int(Check::NotAPicture);
    QTest::newRow("GIF named .png") << "anim.png" << encoded(halves(64, 48), "GIF") << int(Check::NotAPicture);
    QTest::newRow("text") << "notes.png" << QByteArray("not a picture") << int(Check::NotAPicture);
    // A picture cut short: its header is whole, its pixels are not.
    QTest::newRow("PNG cut short") << "cut.png" << png.left(png.size() / 2) << int(Check::NotAPicture);
  }

  // What the header says, whether the picture decodes whole into a
  // thumbnail, and what a taken picture gives for a 1280 x 720 frame: the
  // frame filled, its middle the picture's middle.
  void pictures() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, check);
    const QString file = m_folder.filePath(name);
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(content) == content.size());
    out.close();
    const Check header = BackgroundPicture::inspect(file);
    const QImage thumbnail = BackgroundPicture::thumbnail(file, QSize(85, 48), Qt::SmoothTransformation);
    QCOMPARE(int(thumbnail.isNull() ? (header == Check::Picture ? Check::NotAPicture : header) : Check::Picture),
             check);
    if (!thumbnail.isNull()) {
      QCOMPARE(thumbnail.size(), QSize(85, 48));
      QVERIFY(qRed(thumbnail.pixel(10, 24)) > 200 && qBlue(thumbnail.pixel(75, 24)) > 200);
    }
    const QImage cut = BackgroundPicture::coverFrame(file, 1280, 720);
    QCOMPARE(cut.isNull(), check != int(Check::Picture));
    if (cut.isNull()) return;
    QCOMPARE(cut.size(), QSize(1280, 720));
    const QRgb left = cut.pixel(600, 360), right = cut.pixel(680, 360);
    QVERIFY2(qRed(left) > 200 && qBlue(left) < 60, qPrintable(QString::number(left, 16)));
    QVERIFY2(qBlue(right) > 200 && qRed(right) < 60, qPrintable(QString::number(right, 16)));
  }

  // The frame is within the limit too.
  void frameSizeWithinTheLimit() {
    const QString file = m_folder.filePath("photo.png");
    QVERIFY(halves(64, 48).save(file));
    QVERIFY(BackgroundPicture::coverFrame(file, 0, 720).isNull());
    QVERIFY(BackgroundPicture::coverFrame(file, 1280, BackgroundPicture::kSideLimit + 1).isNull());
  }
};

QTEST_GUILESS_MAIN(BackgroundPictureTest)
#include "tst_backgroundpicture.moc"
