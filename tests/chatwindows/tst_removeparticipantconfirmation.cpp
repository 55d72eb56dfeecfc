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
