// The strip of background choices with the pictures the build ships beside
// the program, with some of them missing and with none at all: which tiles
// show, what each stands for, and that the shipped files are real pictures.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "shell/apppaths.h"
#include "testsupport.h"
#include "videowindows/backgroundstrip.h"

namespace {

const QStringList kShipped = {"none.png",        "blur.png",    "confetti-bg.png", "office-bg.png",
                              "stars-bg.png",    "abstract-bg.png", "wall-bg.png",  "custom.png"};

QString assets() { return AppPaths::programFolder() + "/resource/bgrp/assets/"; }

// The program folder's pictures: the shipped ones but those left out.
void installShipped(const QStringList &leftOut) {
  QDir(assets()).removeRecursively();
  QDir().mkpath(assets());
  for (const QString &name : kShipped)
    if (!leftOut.contains(name))
      QVERIFY(QFile::copy(TestSupport::binDir() + "/resource/bgrp/assets/" + name, assets() + name));
}

// The picture a tile shows, as drawn in its scene.
QImage tileImage(QListWidget *list, int row) {
  auto *view = qobject_cast<QGraphicsView *>(list->itemWidget(list->item(row)));
  if (!view || !view->scene()) return QImage();
  for (QGraphicsItem *item : view->scene()->items())
    if (auto *pixmap = dynamic_cast<QGraphicsPixmapItem *>(item)) return pixmap->pixmap().toImage();
  return QImage();
}

// A 16-bit PNG of size x size: its decode takes a while and many bytes.
QString bigPicture(int size, const QString &name) {
  QImage picture(size, size, QImage::Format_RGBA64);
  picture.fill(QColor(200, 40, 40));
  const QString file = TestSupport::sandbox() + "/" + name;
  return picture.save(file, "PNG") ? file : QString();
}

// Answers the strip's file dialog with the file once it shows; then runs
// answered() on this thread's next turn.
void answerFileDialog(const QString &file, std::function<void()> answered) {
  auto *poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, file, answered] {
    for (QWidget *window : QApplication::topLevelWidgets()) {
      auto *dialog = qobject_cast<QFileDialog *>(window);
      if (!dialog || dialog->objectName() != "ownPictureDialog" || !dialog->isVisible()) continue;
      poll->deleteLater();
      poll->stop();
      dialog->selectFile(file);
      static_cast<QDialog *>(dialog)->accept();
      QTimer::singleShot(0, answered);
      return;
    }
  });
  poll->start(20);
}

// Pixels that differ from the first one: a picture, not a flat plate.
int distinctColours(const QImage &image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  return colours.size();
}

}  // namespace

class BackgroundStripTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QFrame> m_frame;

  BackgroundStrip *strip() {
    m_frame = std::make_unique<QFrame>();
    BackgroundStrip::Look look;
    look.listSize = QSize(360, 48);
    look.tileSize = QSize(85, 48);
    look.itemSize = QSize(90, 48);
    look.scaling = Qt::SmoothTransformation;
    look.arrowStyle = "QPushButton { border: none; }";
    look.leftSize = QSize(15, 21);
    look.rightSize = QSize(10, 21);
    return new BackgroundStrip(m_frame.get(), m_frame.get(), look, m_frame.get());
  }

 private slots:
  void initTestCase() {
    Q_INIT_RESOURCE(images);
    TestSupport::makeProgramFolder();
  }

  // Every shipped picture is there, at its size, and shows a drawing.
  void shippedPicturesArePictures() {
    for (const QString &name : kShipped) {
      const QImage picture(TestSupport::binDir() + "/resource/bgrp/assets/" + name);
      QVERIFY2(!picture.isNull(), qPrintable(name));
      const bool stock = name.endsWith("-bg.png");
      QCOMPARE(picture.size(), stock ? QSize(1280, 720) : QSize(240, 136));
      QVERIFY2(distinctColours(picture) > (stock ? 200 : 20), qPrintable(name));
    }
  }

  void tilesShown_data() {
    QTest::addColumn<QStringList>("leftOut");
    QTest::addColumn<QStringList>("choices");
    const QStringList all = {"None",        "Blur",        "Image confetti-bg.png", "Image office-bg.png",
                             "Image stars-bg.png", "Image abstract-bg.png", "Image wall-bg.png", "new picture"};
    QTest::newRow("all shipped") << QStringList() << all;
    QTest::newRow("a stock picture missing")
        << QStringList{"office-bg.png"}
        << QStringList{"None", "Blur", "Image confetti-bg.png", "Image stars-bg.png", "Image abstract-bg.png",
                       "Image wall-bg.png", "new picture"};
    QTest::newRow("nothing shipped") << kShipped << QStringList{"None", "Blur", "new picture"};
  }

  // No replacement, blur and the tile that takes a picture show whatever
  // is missing; a stock picture shows only when its file is there.
  void tilesShown() {
    QFETCH(QStringList, leftOut);
    QFETCH(QStringList, choices);
    installShipped(leftOut);
    BackgroundStrip *shown = strip();
    const BackgroundStrip::Choice chosen = shown->load("Blur", "blur.png");
    QCOMPARE(chosen.type, QString("Blur"));
    QCOMPARE(shown->selectedRow(), 1);
    QStringList seen;
    for (int row = 0; row < shown->list()->count(); ++row) {
      const BackgroundStrip::Choice choice = shown->choiceOfRow(row);
      seen << (shown->isNewPictureTile(row) ? QString("new picture")
                                            : (choice.type == "Image" ? "Image " + choice.image : choice.type));
      const QImage tile = tileImage(shown->list(), row);
      QCOMPARE(tile.size(), QSize(85, 48));
      QVERIFY2(distinctColours(tile) > 5, qPrintable(seen.last()));
    }
    QCOMPARE(seen, choices);
  }

  // A large own picture is decoded once, off the GUI thread: while it is
  // taken the GUI thread goes on with its events; the next strip shows the
  // picture made then without decoding the file again (here the file's
  // bytes are spoilt, its size and time kept); a new own picture that no
  // strip has shown yet appears once its picture is made.
  void ownPictureIsDecodedOnceOffTheGuiThread() {
    installShipped({});
    QFile::remove(customBackgroundFile());
    const QString chosen = bigPicture(4096, "big.png");
    QVERIFY(!chosen.isEmpty());
    BackgroundStrip *shown = strip();
    shown->load("None", "none.png");
    bool answeredWhileTaking = false, taking = true;
    answerFileDialog(chosen, [&] { answeredWhileTaking = taking; });
    bool tooLarge = false, tooManyPixels = false, notAPicture = false;
    QVERIFY(shown->takeOwnPicture(m_frame.get(), &tooLarge, &tooManyPixels, &notAPicture));
    taking = false;
    QVERIFY(answeredWhileTaking);
    const int own = shown->ownPictureRow();
    QCOMPARE(own, 7);
    const QImage taken = tileImage(shown->list(), own);
    QCOMPARE(taken.size(), QSize(85, 48));
    QVERIFY(qRed(taken.pixel(40, 24)) > 180);

    const QFileInfo before(customBackgroundFile());
    QFile spoil(customBackgroundFile());
    QVERIFY(spoil.open(QIODevice::ReadWrite));
    QVERIFY(spoil.write(QByteArray(int(before.size()), 'x')) == before.size());
    QVERIFY(spoil.setFileTime(before.lastModified(), QFileDevice::FileModificationTime));
    spoil.close();
    BackgroundStrip *again = strip();
    again->load("Image", customBackgroundFile());
    QCOMPARE(tileImage(again->list(), 7), taken);

    QVERIFY(QFile::remove(customBackgroundFile()));
    QVERIFY(QFile::copy(bigPicture(2048, "other.png"), customBackgroundFile()));
    BackgroundStrip *fresh = strip();
    fresh->load("None", "none.png");
    QVERIFY(tileImage(fresh->list(), 7).isNull());
    QTRY_COMPARE(tileImage(fresh->list(), 7).size(), QSize(85, 48));
  }
};

QTEST_MAIN(BackgroundStripTest)
#include "tst_backgroundstrip.moc"
