// Keeping the computer awake through logind or the desktop's screen-saver
// inhibitor, against stand-ins on a private bus, and without either.

#include <QtTest>

#include "fakenetworkmanager.h"
#include "platform/keepawake.h"
#include "platform/platformlog.h"

namespace {

QStringList g_platformLines;
// Longer than the program waits for an inhibitor's answer.
const int kLateMs = 3000;

void collect(int, const char *, const char *, int, const char *text) { g_platformLines << QString::fromUtf8(text); }

}  // namespace

class TestKeepAwake : public QObject {
  Q_OBJECT

  FakeLogind m_fake;

 private slots:
  void initTestCase() {
    FakeNetworkManager::useSessionBusAsSystemBus();
    Platform::setLogSink(collect);
  }

  void cleanup() { m_fake.stop(); }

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
    QVERIFY(m_fake.start(services));
    {
      Platform::KeepAwake keepAwake("PlixConference");
      QVERIFY(keepAwake.hold("A meeting is running"));
      QCOMPARE(keepAwake.holder(), holder);
      QCOMPARE(m_fake.lastRequest(), request);
      QVERIFY(keepAwake.hold("again"));  // one request, kept
      QCOMPARE(m_fake.held(), 1u);
      keepAwake.release();
      QVERIFY(!keepAwake.isHeld());
      QTRY_COMPARE(m_fake.held(), 0u);

      QVERIFY(keepAwake.hold("A meeting is running"));
      QCOMPARE(m_fake.held(), 1u);
    }
    // The owner's end gives a held request back.
    QTRY_COMPARE(m_fake.held(), 0u);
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

  // On a loaded machine an inhibitor may take the request but answer only
  // after the program stopped waiting: the request counts as not held (the
  // next service is asked), and the inhibition the late answer stands for is
  // given back as soon as it arrives, also when the owner is gone by then.
  void lateAnswersAreGivenBack_data() {
    QTest::addColumn<QStringList>("services");
    QTest::addColumn<bool>("ownerStays");
    QTest::newRow("logind") << QStringList{"logind"} << true;
    QTest::newRow("screen-saver inhibitor") << QStringList{"screensaver"} << true;
    QTest::newRow("both") << QStringList{"logind", "screensaver"} << true;
    QTest::newRow("screen-saver inhibitor, owner gone") << QStringList{"screensaver"} << false;
  }

  void lateAnswersAreGivenBack() {
    QFETCH(QStringList, services);
    QFETCH(bool, ownerStays);
    QVERIFY(m_fake.start(services));
    m_fake.answerAfter(kLateMs);
    auto keepAwake = std::make_unique<Platform::KeepAwake>("PlixConference");
    QVERIFY(!keepAwake->hold("A meeting is running"));
    QCOMPARE(keepAwake->holder(), QString("none"));
    if (!ownerStays) keepAwake.reset();
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.held(), 0u, kLateMs + 5000);

    // Answered in time again: held and given back as before.
    m_fake.answerAfter(0);
    if (!keepAwake) keepAwake = std::make_unique<Platform::KeepAwake>("PlixConference");
    QVERIFY(keepAwake->hold("A meeting is running"));
    QTRY_COMPARE(m_fake.held(), 1u);
    keepAwake->release();
    QTRY_COMPARE(m_fake.held(), 0u);
  }
};

QTEST_GUILESS_MAIN(TestKeepAwake)
#include "tst_keepawake.moc"
