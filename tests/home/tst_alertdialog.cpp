#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "home/alertdialog.h"

class TestAlertDialog : public QObject {
  Q_OBJECT

 private slots:
  void modalResult_data();
  void modalResult();
  void descriptionIsPlainText();
  void centresOnRect();
};

void TestAlertDialog::modalResult_data() {
  QTest::addColumn<bool>("single");
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("result");
  QTest::newRow("centre button") << true << "alertCentreButton" << 1;
  QTest::newRow("ok") << false << "alertOkButton" << 1;
  QTest::newRow("cancel") << false << "alertCancelButton" << 0;
  QTest::newRow("closed") << true << "" << 0;
}

void TestAlertDialog::modalResult() {
  QFETCH(bool, single);
  QFETCH(QString, button);
  QFETCH(int, result);
  AlertDialog alert(nullptr);
  alert.setTitle("Error");
  alert.setDisplayImage(2);
  alert.setSingleButtonMode(single);
  QTimer::singleShot(0, [&] {
    QVERIFY(alert.isVisible());
    QCOMPARE(alert.findChild<QPushButton *>("alertCentreButton")->isVisible(), single);
    QCOMPARE(alert.findChild<QPushButton *>("alertCancelButton")->isVisible(), !single);
    if (button.isEmpty())
      alert.close();
    else
      QTest::mouseClick(alert.findChild<QPushButton *>(button), Qt::LeftButton);
  });
  QCOMPARE(alert.exec(), result);
  QCOMPARE(alert.windowTitle(), QString("Error"));
}

void TestAlertDialog::descriptionIsPlainText() {
  AlertDialog alert(nullptr);
  alert.setDescription("<b>not bold</b>");
  auto *label = alert.findChild<QLabel *>("alertDescription");
  QCOMPARE(label->textFormat(), Qt::PlainText);
  QCOMPARE(label->text(), QString("<b>not bold</b>"));
}

void TestAlertDialog::centresOnRect() {
  AlertDialog alert(nullptr, 150, 400);
  QCOMPARE(alert.size(), QSize(400, 150));
  alert.centerOnRect(true, 100, 200, 800, 600);
  alert.show();
  QCOMPARE(alert.geometry().center(), QRect(100, 200, 800, 600).center());
}

QTEST_MAIN(TestAlertDialog)
#include "tst_alertdialog.moc"
