// The host's question before a participant is removed.

#include <QLabel>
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
