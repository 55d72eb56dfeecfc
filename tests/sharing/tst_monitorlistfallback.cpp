// The monitor list where the window system keeps none of its own: an X
// server without RandR, whose two screens Qt shows as two screens of the
// program, its own (the server's second) listed first. The program's
// monitors are those screens in that order, which is not the order of their
// cleaned names.

#include <QApplication>
#include <QScreen>
#include <QtTest>

#include <memory>

#include "sharing/monitorwin.h"
#include "shell/monitorlist.h"
#include "shell/platformbridge.h"

class TestMonitorListFallback : public QObject {
  Q_OBJECT

 private slots:
  void screensInTheApplicationsOrder() {
    QVERIFY(PlatformBridge::windowSystem()->monitors().isEmpty());
    // ":<n>.1" (1280 x 720), then ":<n>.0" (1920 x 1080).
    const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY")).section('.', 0, 0);
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens.at(0)->name(), display + ".1");
    QCOMPARE(screens.at(1)->name(), display + ".0");
    const QString number = display.mid(1);
    std::unique_ptr<Monitor> monitors(MonitorWin::create());
    for (const QList<MonitorDetails> &list : {MonitorList::build(), monitors->getMonitorList()}) {
      QCOMPARE(list.size(), 2);
      QCOMPARE(list.at(0).screenName, screens.at(0)->name());
      QCOMPARE(list.at(0).deviceId, number + "1");
      QCOMPARE(list.at(0).friendlyName, number + "1");
      QCOMPARE(list.at(0).geometry(), QRect(0, 0, 1280, 720));
      QCOMPARE(list.at(1).screenName, screens.at(1)->name());
      QCOMPARE(list.at(1).deviceId, number + "0");
      QCOMPARE(list.at(1).geometry(), QRect(0, 0, 1920, 1080));
    }
  }
};

int main(int argc, char **argv) {
  // The program runs on the server's second screen.
  qputenv("DISPLAY", qgetenv("DISPLAY") + ".1");
  QApplication app(argc, argv);
  TestMonitorListFallback test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_monitorlistfallback.moc"
