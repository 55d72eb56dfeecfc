// The text cursor stops blinking after a while without input and blinks
// again at the next key or mouse input; other events leave it lit.
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include "shell/cursorblinkpause.h"

class TestCursorBlinkPause : public QObject {
  Q_OBJECT

  static constexpr int kIdleMs = 100;

 private slots:
  void pausesWhenIdleAndBlinksOnInput() {
    QApplication::setCursorFlashTime(1000);
    QLineEdit field;
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    CursorBlinkPause pause(kIdleMs, qApp);
    QVERIFY(!pause.isPaused());
    QTRY_VERIFY(pause.isPaused());
    QCOMPARE(QApplication::cursorFlashTime(), 0);

    // Painting and timers are no input.
    field.update();
    QTest::qWait(kIdleMs / 2);
    QVERIFY(pause.isPaused());

    QTest::keyClick(&field, Qt::Key_A);
    QVERIFY(!pause.isPaused());
    QCOMPARE(QApplication::cursorFlashTime(), 1000);
    QCOMPARE(field.text(), QString("a"));
    QTRY_VERIFY(pause.isPaused());

    QTest::mouseClick(&field, Qt::LeftButton);
    QCOMPARE(QApplication::cursorFlashTime(), 1000);
  }
};

QTEST_MAIN(TestCursorBlinkPause)
#include "tst_cursorblinkpause.moc"
