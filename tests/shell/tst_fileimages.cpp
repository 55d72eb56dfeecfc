/*
 * Checks the mapping from a chat file's name to its image in both forms Utilities returns, then
 * loads that image from the compiled resources, so that a mapped name without a picture behind it
 * fails too.
 */
#include <QImage>
#include <QtTest>

#include "shell/utilities.h"

// The program's own file-type images: every name the chat can be given leads
// to an image that is really in the resources.
class TestFileImages : public QObject {
  Q_OBJECT
 private slots:
  // Resources linked in from a static library are not registered by themselves; without this call
  // the images may not be found.
  void initTestCase() { Q_INIT_RESOURCE(images); }
  void imageOfEveryKind_data();
  void imageOfEveryKind();
};

void TestFileImages::imageOfEveryKind_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("image");
  QTest::newRow("word by alias") << "minutes.docx" << "word.png";
  // The upper-case extension shows that case does not matter.
  QTest::newRow("excel by alias") << "budget.XLS" << "excel.png";
  QTest::newRow("slides by alias") << "deck.pptx" << "ppt.png";
  QTest::newRow("html by alias") << "index.htm" << "html.png";
  QTest::newRow("picture") << "photo.jpg" << "jpeg.png";
  QTest::newRow("document") << "terms.pdf" << "pdf.png";
  QTest::newRow("sound") << "call.m4a" << "m4a.png";
  QTest::newRow("film") << "demo.webm" << "webm.png";
  QTest::newRow("source") << "main.cpp" << "cpp.png";
  QTest::newRow("program") << "setup.exe" << "exe.png";
  QTest::newRow("archive") << "bundle.rar" << "rar.png";
  // Falls back to the general image, as does a name without an extension.
  QTest::newRow("unknown kind") << "archive.tar.gz" << "ic_chat_file.bmp";
  QTest::newRow("no extension") << "README" << "ic_chat_file.bmp";
}

void TestFileImages::imageOfEveryKind() {
  QFETCH(QString, fileName);
  QFETCH(QString, image);
  const QString path = "/Images/images/fileImagesWin/" + image;
  QCOMPARE(Utilities::getInstance()->getIconStyleFromExtension(fileName, false), path);
  // With true the path comes wrapped as a style sheet value, including the colon that marks a
  // resource.
  QCOMPARE(Utilities::getInstance()->getIconStyleFromExtension(fileName, true), "url(:" + path + ");");
  const QImage loaded(":" + path);
  QVERIFY2(!loaded.isNull(), qPrintable(path));
  QCOMPARE(loaded.size(), QSize(32, 40));
}

QTEST_MAIN(TestFileImages)
#include "tst_fileimages.moc"
