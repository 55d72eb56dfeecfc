// Keeping the computer awake through logind or the desktop's screen-saver
// inhibitor, against stand-ins on a private bus, and without either.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QtTest>

#include "fakenetworkmanager.h"
#include "platform/keepawake.h"
#include "platform/platformlog.h"

namespace {

QStringList g_platformLines;

void collect(int, const char *, const char *, int, const char *text) { g_platformLines << QString::fromUtf8(text); }

QDBusMessage askFake(const char *method) {
  return QDBusConnection::sessionBus().call(
      QDBusMessage::createMethodCall("org.plix.FakeInhibitors", "/fake", "org.plix.FakeInhibitors", method));
}

uint held() { return askFake("Held").arguments().value(0).toUInt(); }

}  // namespace

class TestKeepAwake : public QObject {
  Q_OBJECT

  QProcess m_fake;

  bool startFake(const QStringList &services) {
    m_fake.setProcessChannelMode(QProcess::ForwardedChannels);
    m_fake.start(QCoreApplication::applicationDirPath() + "/plix_fake_inhibitors", services);
    return m_fake.waitForStarted() &&
           QTest::qWaitFor([] { return askFake("Held").type() == QDBusMessage::ReplyMessage; }, 10000);
  }

 private slots:
  void initTestCase() {
    FakeNetworkManager::useSessionBusAsSystemBus();
    Platform::setLogSink(collect);
  }

  void cleanup() {
    m_fake.terminate();
    m_fake.waitForFinished();
  }

  void holdsAndGivesBack_data() {
    QTest::addColumn<QStringList>("services");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("request");
    QTest::newRow("logind first") << QStringList{"logind", "screensaver"} << "logind"
                                  << "sleep:idle|PlixConference|A meeting is running|block";
    QTest::newRow("screen-saver inhibitor") << QStringList{"screensaver"} << "screensaver"
                                            << "PlixConference|A meeting is running";
  }

  void holdsAndGivesBack() {
    QFETCH(QStringList, services);
    QFETCH(QString, holder);
    QFETCH(QString, request);
    QVERIFY(startFake(services));
    {
      Platform::KeepAwake keepAwake("PlixConference");
      QVERIFY(keepAwake.hold("A meeting is running"));
      QCOMPARE(keepAwake.holder(), holder);
      QCOMPARE(askFake("LastRequest").arguments().value(0).toString(), request);
      QVERIFY(keepAwake.hold("again"));  // one request, kept
      QCOMPARE(held(), 1u);
      keepAwake.release();
      QVERIFY(!keepAwake.isHeld());
      QTRY_COMPARE(held(), 0u);

      QVERIFY(keepAwake.hold("A meeting is running"));
      QCOMPARE(held(), 1u);
    }
    // The owner's end gives a held request back.
    QTRY_COMPARE(held(), 0u);
  }

  void withoutServicesNothingIsHeld() {
    g_platformLines.clear();
    Platform::KeepAwake keepAwake("PlixConference");
    QVERIFY(!keepAwake.hold("A meeting is running"));
    QVERIFY(!keepAwake.hold("A meeting is running"));
    QCOMPARE(keepAwake.holder(), QString("none"));
    keepAwake.release();
    QCOMPARE(g_platformLines.filter("Keeping the computer awake is unavailable").size(), 1);
  }
};

QTEST_GUILESS_MAIN(TestKeepAwake)
#include "tst_keepawake.moc"
