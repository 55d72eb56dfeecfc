// The host's question before a participant is removed.

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "chatwindows/removeparticipantconfirmation.h"

class TestRemoveParticipantConfirmation : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { Q_INIT_RESOURCE(images); }

  // A long name is shortened, the words around it never; only the buttons end the question.
  void questionAndButtons() {
    RemoveParticipantConfirmation question(nullptr);
    question.setParticipantName(QString("Bartholomew ").repeated(8));
    const QString shown = question.findChild<QLabel *>("label_2")->text();
    QVERIFY(shown.startsWith("Please confirm you want to remove\r\n"));
    QVERIFY(shown.endsWith(QString(QChar(0x2026)) + " from this meeting."));
    question.show();
    QVERIFY(!question.close());  // refused from outside
    QSignalSpy accepted(&question, &RemoveParticipantConfirmation::sig_accetPartRemove);
    QSignalSpy rejected(&question, &RemoveParticipantConfirmation::sig_removePartRejected);
    for (const char *name : {"confirmButton", "cancelButton", "closeButton"})
      QTest::mouseClick(question.findChild<QPushButton *>(name), Qt::LeftButton);
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(rejected.size(), 2);
  }

  // Placed like the program's other dialogs: centred below the window that
  // owns its parent (the home bar, for the chat panel's question); dragged
  // by any free spot with the left button.
  void placedAndDragged() {
    QWidget bar;
    bar.setGeometry(300, 100, 500, 60);
    bar.show();
    QWidget panel(&bar, Qt::Window);
    panel.setGeometry(900, 100, 260, 600);
    panel.show();
    RemoveParticipantConfirmation question(&panel);
    QCOMPARE(question.frameGeometry().center().x(), bar.frameGeometry().center().x());
    QVERIFY(question.y() > bar.frameGeometry().bottom());
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    const QPoint start = question.pos();
    const QPoint grip(200, 100);  // on the panel, off the buttons
    QTest::mousePress(&question, Qt::LeftButton, Qt::NoModifier, grip);
    QMouseEvent move(QEvent::MouseMove, grip + QPoint(30, 40), question.mapToGlobal(grip) + QPoint(30, 40),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&question, &move);
    QTRY_COMPARE(question.pos(), start + QPoint(30, 40));
    // A move without the button held does nothing.
    QMouseEvent hover(QEvent::MouseMove, grip, question.mapToGlobal(grip), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&question, &hover);
    QCOMPARE(question.pos(), start + QPoint(30, 40));
    // The pop-up also sees a press beside it: a drag from there moves nothing.
    for (const QPoint beside : {QPoint(-20, 50), QPoint(500, 50), QPoint(200, 230)}) {
      const QPoint before = question.pos();
      QTest::mousePress(&question, Qt::LeftButton, Qt::NoModifier, beside);
      QMouseEvent drag(QEvent::MouseMove, beside + QPoint(25, 25), question.mapToGlobal(beside) + QPoint(25, 25),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&question, &drag);
      QTest::mouseRelease(&question, Qt::LeftButton, Qt::NoModifier, beside + QPoint(25, 25));
      QCOMPARE(question.pos(), before);
    }
  }

  // Title and question are drawn in Arial whatever the system font (the
  // name is shortened with the question's font); the close button's focus
  // outline is rounder than the two large buttons'.
  void fontsAndOutlines() {
    RemoveParticipantConfirmation question(nullptr);
    for (const auto &label : {qMakePair(QString("titile"), 24), qMakePair(QString("label_2"), 15)}) {
      const QFont font = question.findChild<QLabel *>(label.first)->font();
      QCOMPARE(font.family(), QString("Arial"));
      QCOMPARE(font.pixelSize(), label.second);
    }
    for (const auto &button : {qMakePair(QString("confirmButton"), 5), qMakePair(QString("cancelButton"), 5),
                               qMakePair(QString("closeButton"), 10)}) {
      const QString style = question.findChild<QPushButton *>(button.first)->styleSheet();
      QVERIFY2(style.contains(QString("QPushButton:focus{outline:0.5px solid #A296B7;border-radius:%1px;}")
                                  .arg(button.second)),
               qPrintable(button.first));
    }
  }

  // Confirm pressed under the pointer shows its pressed picture, not the
  // hover picture.
  void confirmPressedUnderThePointer() {
    RemoveParticipantConfirmation question(nullptr);
    QCOMPARE(question.windowTitle(), QString("Dialog"));
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    auto *confirm = question.findChild<QPushButton *>("confirmButton");
    const QImage pressed(":/Images/images/confirm_pressed.png");
    const QImage hover(":/Images/images/confirm_hover.png");
    QCOMPARE(pressed.size(), confirm->size());
    const QPoint plate(12, confirm->height() / 2);  // off the label
    QVERIFY(pressed.pixelColor(plate) != hover.pixelColor(plate));
    QTest::mouseMove(confirm, plate);
    QTRY_VERIFY(confirm->underMouse());
    QTest::mousePress(confirm, Qt::LeftButton, {}, plate);
    QCOMPARE(confirm->grab().toImage().pixelColor(plate), pressed.pixelColor(plate));
    QTest::mouseRelease(confirm, Qt::LeftButton, {}, plate);
    QCOMPARE(confirm->grab().toImage().pixelColor(plate), hover.pixelColor(plate));
  }

  // Markup in a name is shown as written.
  void nameIsPlainText() {
    RemoveParticipantConfirmation question(nullptr);
    question.setParticipantName("<b>Eve</b>");
    auto *label = question.findChild<QLabel *>("label_2");
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(label->text().contains("<b>Eve</b>"));
  }
};

QTEST_MAIN(TestRemoveParticipantConfirmation)
#include "tst_removeparticipantconfirmation.moc"
