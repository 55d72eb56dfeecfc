// The host request between two clients of the same user, alone: this
// program's client on a channel binding of its own, the other client played
// by peers on the engine's channel bus.

#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

#include "channelpeer.h"
#include "controllertesting.h"
#include "session/hostrequest.h"
#include "session/meetinginterface.h"
#include "shell/timings.h"

namespace {

const char kMeetingId[] = "host-request-meeting";
const char kUserNumber[] = "1001";
const char kOwnId[] = "111";
const int kWaitMs = 15000;

}  // namespace

class HostRequestTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  MeetingInterface *m_binding = nullptr;
  std::unique_ptr<HostRequest> m_request;
  // Whether this client runs the meeting, as given with every message.
  bool m_answering = false;

  static void onMessage(void *userData, CtrlIntrptMessage *message) {
    auto *test = static_cast<HostRequestTest *>(userData);
    const CtrlIntrptMessage received = *message;
    QMetaObject::invokeMethod(
        test, [test, received] { test->m_request->receive(received, kUserNumber, test->m_answering); },
        Qt::QueuedConnection);
  }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
  }

  void init() {
    Timings::instance().hostRequestAckTimeoutMs = 400;
    Timings::instance().hostRequestAnswerTimeoutMs = 800;
    m_binding = new MeetingInterface();
    InterruptChannelConfig channel;
    channel.instanceId = kOwnId;
    channel.provider = "pubnub";
    channel.meetingId = kMeetingId;
    channel.userData = this;
    channel.onMessage = &HostRequestTest::onMessage;
    m_binding->initInterruptChannel(RestHandleConfig(), channel);
    m_binding->ListenInterruptNodeStart();
    m_request = std::make_unique<HostRequest>();
    m_request->setChannel(m_binding, kOwnId);
  }

  void cleanup() {
    m_control.qvstub_setGate("SendCtrlIntrptMessage", 0);
    m_request.reset();
    m_binding->ListenInterruptNodeStop(CallbackInfo_s());
    m_binding->releaseRestHandle();
    m_binding->dispose();
  }

  // What the running clients "222" and "333" send once the request arrived
  // ("sender:message", in order), and how the request is decided.
  void askingClient_data() {
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("awaited");
    QTest::newRow("accepted") << QStringList{"222:Ack", "222:Accept"} << true << true;
    QTest::newRow("rejected") << QStringList{"222:Ack", "222:Reject"} << false << true;
    QTest::newRow("nobody acknowledges: goes ahead") << QStringList{} << true << false;
    QTest::newRow("acknowledged, never answered") << QStringList{"222:Ack"} << false << true;
    QTest::newRow("answer without acknowledgement") << QStringList{"222:Reject"} << true << false;
    QTest::newRow("answer from another client") << QStringList{"222:Ack", "333:Accept"} << false << true;
    QTest::newRow("unknown sender") << QStringList{"x1:Ack", "x1:Reject"} << true << false;
  }

  void askingClient() {
    QFETCH(QStringList, replies);
    QFETCH(bool, granted);
    QFETCH(bool, awaited);
    std::map<std::string, std::unique_ptr<ChannelPeer>> peers;
    for (const char *id : {"222", "333", "x1"}) peers[id] = std::make_unique<ChannelPeer>(kMeetingId, id);
    QSignalSpy grantedSpy(m_request.get(), &HostRequest::sig_Granted);
    QSignalSpy refusedSpy(m_request.get(), &HostRequest::sig_Refused);
    QSignalSpy awaitedSpy(m_request.get(), &HostRequest::sig_AnswerAwaited);
    QSignalSpy waitEndedSpy(m_request.get(), &HostRequest::sig_AnswerWaitEnded);

    m_request->ask(kUserNumber);
    QVERIFY(m_request->isAsking());
    CtrlIntrptMessage request;
    QVERIFY(peers["222"]->waitFor("Request", &request));
    QCOMPARE(request.target, std::string(kUserNumber));
    QCOMPARE(request.senderInstanceId, std::string(kOwnId));
    for (const QString &reply : replies) {
      const QStringList parts = reply.split(':');
      QCOMPARE(peers[parts[0].toStdString()]->send(parts[1].toStdString(), kOwnId), 200);
      QTest::qWait(50);  // in order
    }

    QTRY_COMPARE_WITH_TIMEOUT(grantedSpy.size() + refusedSpy.size(), 1, kWaitMs);
    QCOMPARE(grantedSpy.size(), int(granted));
    QCOMPARE(awaitedSpy.size(), int(awaited));
    QCOMPARE(waitEndedSpy.size(), int(awaited));
    QVERIFY(!m_request->isAsking());
    QTest::qWait(Timings::instance().hostRequestAnswerTimeoutMs);  // decided once only
    QCOMPARE(grantedSpy.size() + refusedSpy.size(), 1);
  }

  // An Ack that comes before the Request's own send has completed: the
  // completion leaves the answer's wait running, so a host that takes its
  // time to decide is still heard.
  void acknowledgedBeforeTheRequestWasSent() {
    Timings::instance().hostRequestAnswerTimeoutMs = 30000;
    QSignalSpy grantedSpy(m_request.get(), &HostRequest::sig_Granted);
    QSignalSpy refusedSpy(m_request.get(), &HostRequest::sig_Refused);
    QSignalSpy awaitedSpy(m_request.get(), &HostRequest::sig_AnswerAwaited);
    m_control.qvstub_setGate("SendCtrlIntrptMessage", 1);
    m_request->ask(kUserNumber);
    QVERIFY(m_control.qvstub_waitBlocked("SendCtrlIntrptMessage", 1, kWaitMs));
    auto answer = [this](const char *text) {
      CtrlIntrptMessage message;
      message.senderInstanceId = "222";
      message.target = kOwnId;
      message.message = text;
      return m_control.qvstub_fireInterrupt(m_binding->handle(), &message);
    };
    QVERIFY(answer("Ack"));
    QVERIFY(awaitedSpy.wait(kWaitMs));
    m_control.qvstub_setGate("SendCtrlIntrptMessage", 0);
    // Well past the acknowledgement's wait (400 ms) after the send completed.
    QTest::qWait(3 * Timings::instance().hostRequestAckTimeoutMs);
    QCOMPARE(grantedSpy.size() + refusedSpy.size(), 0);
    QVERIFY(answer("Accept"));
    QVERIFY(grantedSpy.wait(kWaitMs));
    QCOMPARE(refusedSpy.size(), 0);
  }

  // The running client acknowledges a request to the user number at once
  // and sends its user's answer; a client not in the meeting stays silent.
  // The answer counts as given even when the server refuses its send (the
  // user's decision stands), so an accepted request still ends the meeting.
  void runningClient_data() {
    QTest::addColumn<bool>("answering");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("sendStatus");
    QTest::newRow("accepts") << true << true << 200;
    QTest::newRow("rejects") << true << false << 200;
    QTest::newRow("accepts, send refused") << true << true << 500;
    QTest::newRow("rejects, send refused") << true << false << 503;
    QTest::newRow("accepts, no answer from the server") << true << true << 0;
    QTest::newRow("not in the meeting") << false << true << 200;
  }

  void runningClient() {
    QFETCH(bool, answering);
    QFETCH(bool, accept);
    QFETCH(int, sendStatus);
    m_answering = answering;
    ChannelPeer asking(kMeetingId, "222");
    QSignalSpy received(m_request.get(), &HostRequest::sig_RequestReceived);
    QSignalSpy sent(m_request.get(), &HostRequest::sig_AnswerGiven);
    QCOMPARE(asking.send("Request", kUserNumber), 200);
    if (!answering) {
      QTest::qWait(500);
      QCOMPARE(received.size(), 0);
      QVERIFY(!asking.waitFor("Ack", nullptr, 100));
      m_request->answer(accept);
      QVERIFY(!asking.waitFor(accept ? "Accept" : "Reject", nullptr, 300));
      return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, kWaitMs);
    CtrlIntrptMessage ack;
    QVERIFY(asking.waitFor("Ack", &ack));
    QCOMPARE(ack.target, std::string("222"));
    if (sendStatus != 200) m_control.qvstub_scriptAnswer("SendCtrlIntrptMessage", sendStatus, 0, "");
    m_request->answer(accept);
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, kWaitMs);
    QCOMPARE(asking.waitFor(accept ? "Accept" : "Reject", nullptr, sendStatus == 200 ? kWaitMs : 300),
             sendStatus == 200);
    QCOMPARE(sent.first().first().toBool(), accept);
  }
};

QTEST_GUILESS_MAIN(HostRequestTest)
#include "tst_hostrequest.moc"
