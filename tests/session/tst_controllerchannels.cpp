// The interrupt channel through the session controller against the
// engine's channel bus: its set-up with the first meeting details and its
// release at the end, the choice of the messaging channel, the host request
// between two clients of the same user (the other client played by a peer
// with its own engine handle), and the messages that must change nothing.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <memory>

#include "channelpeer.h"
#include "controllertesting.h"
#include "session/plixconference.h"
#include "shell/timings.h"
#include "testsupport.h"

using namespace ControllerTesting;

namespace {

// The demo user's number, to which host requests are addressed.
const char kUserNumber[] = "1001";
const int kLongTimeoutMs = 15000;

QJsonObject interruptConfig(const EngineControl &control, int index = 0) {
  return QJsonDocument::fromJson(callArguments(control, "GetCtrlIntrpRestHandle", index).value(1).toUtf8()).object();
}

int interruptHandle(const EngineControl &control, int index = 0) {
  return control.calls("GetCtrlIntrpRestHandle").at(index).toObject().value("handle").toInt();
}

// The control messages this program's own channel sent.
int ownMessagesSent(const EngineControl &control) {
  int count = 0;
  for (const QJsonValue &call : control.calls("SendCtrlIntrptMessage"))
    if (call.toObject().value("handle").toInt() == interruptHandle(control)) ++count;
  return count;
}

CtrlIntrptMessage controlMessage(const std::string &message, const std::string &sender, const std::string &target) {
  CtrlIntrptMessage record;
  record.message = message;
  record.kind = "MeetingHostRequest";
  record.senderInstanceId = sender;
  record.target = target;
  return record;
}

MessagingChannelInfo channel(int type, const std::string &label, const std::string &provider = "pubnub") {
  MessagingChannelInfo info;
  info.type = type;
  info.text[0] = provider;
  info.text[2] = label;
  info.text[3] = "text3-" + label;
  info.text[4] = "text4-" + label;
  info.text[5] = "text5-" + label;
  info.text[6] = "text6-" + label;
  info.text[7] = "text7-" + label;
  return info;
}

}  // namespace

Q_DECLARE_METATYPE(std::list<MessagingChannelInfo>)

class ControllerChannelsTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  PlixConference *m_controller = nullptr;
  // The details of the demo meeting, to script answers from.
  ConferenceInfo m_details;

  void setTimeouts(int ackMs, int answerMs) {
    Timings::instance().hostRequestAckTimeoutMs = ackMs;
    Timings::instance().hostRequestAnswerTimeoutMs = answerMs;
  }

  // Another client of the user runs the meeting: the controller signs in
  // again and finds the meeting started.
  void startWhileAnotherClientRuns(QSignalSpy &inProgress) {
    enterMeeting();
    stopListening();
    m_control.qvstub_clearJournal();
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(inProgress.wait(kMeetingWaitMs));
    QCOMPARE(inProgress.first(), QVariantList({true, false}));
  }

  std::string ownInstanceId() const { return interruptConfig(m_control).value("instanceId").toString().toStdString(); }

 private slots:
  void initTestCase() {
    QVERIFY(prepare(m_control));
    m_controller = PlixConference::getInstance();
    enterMeeting();
    m_details = *m_controller->getConferenceInfo();
    leaveMeeting();
  }

  void init() {
    stopListening();
    m_control.qvstub_reset();
    setTimeouts(kLongTimeoutMs, kLongTimeoutMs);
  }

  void cleanup() {
    m_controller->stopMeetingTimer();
  }

  // The channel opens with the first meeting details and goes, with every
  // other handle of the meeting, when the listener stops.
  void channelFramesTheMeetingHandles() {
    QCOMPARE(m_control.qvstub_openHandles(), 0);
    enterMeeting();
    QCOMPARE(m_control.calls("GetCtrlIntrpRestHandle").size(), 1);
    const QJsonObject config = interruptConfig(m_control);
    QCOMPARE(config.value("displayName").toString(), QString("Dana Demo"));
    QCOMPARE(config.value("meetingId").toString(), QString(kDemoMeetingId));
    QCOMPARE(config.value("meetingNumber").toString(),
             QString::number(m_controller->getConferenceInfo()->properties.meetingNumericId));
    QCOMPARE(config.value("provider").toString(), QString("pubnub"));
    QCOMPARE(config.value("serviceAddress").toString(), QString("https://pubnub.plix.example"));
    QCOMPARE(config.value("pubNubText6").toString(), QString("sub-demo-key-2"));
    QCOMPARE(config.value("pubNubText5").toString(), QString("pub-demo-key-2"));
    QCOMPARE(config.value("channelText7").toString(), QString("meeting-5550100001"));
    const QString instance = config.value("instanceId").toString();
    QVERIFY2(QRegularExpression("^(0|[1-9][0-9]{0,4})$").match(instance).hasMatch() && instance.toInt() < 32767,
             qPrintable(instance));
    QCOMPARE(m_control.qvstub_openHandles(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.qvstub_runningListeners(), 1, kMeetingWaitMs);

    leaveMeeting();
    QCOMPARE(m_control.qvstub_openHandles(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.qvstub_runningListeners(), 0, kMeetingWaitMs);
    const QJsonArray releases = m_control.calls("ReleaseRestHandle");
    QCOMPARE(releases.size(), 2);
    for (const QJsonValue &release : releases)
      QCOMPARE(release.toObject().value("handleState").toString(), QString("open"));
    QVERIFY(!m_controller->getConferenceInfo());
  }

  // The meeting server's certificate is checked against the bundle that the
  // configuration names, whether it exists or not, or else the system's store.
  void serverCheckedAgainstTheTrustedBundle_data() {
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("checkedAgainst");
    QTest::newRow("none named: the system's store") << "" << "/etc/ssl/certs/ca-certificates.crt";
    QTest::newRow("named bundle, even when missing")
        << "resource/own-ca.pem" << TestSupport::sandbox() + "/program/resource/own-ca.pem";
  }

  void serverCheckedAgainstTheTrustedBundle() {
    QFETCH(QString, named);
    QFETCH(QString, checkedAgainst);
    TestSupport::makeProgramFolder(TestSupport::shippedConfigWith("CACertificateFile", named));
    const auto shippedAgain = qScopeGuard([] { TestSupport::makeProgramFolder(); });
    enterMeeting();
    const QStringList arguments = callArguments(m_control, "GetRestHandle");
    QVERIFY(!arguments.isEmpty());
    QCOMPARE(QJsonDocument::fromJson(arguments.first().toUtf8()).object().value("caFile").toString(), checkedAgainst);
    leaveMeeting();
  }

  void channelChoice_data() {
    QTest::addColumn<std::list<MessagingChannelInfo>>("channels");
    QTest::addColumn<QString>("chosen");  // the chosen channel's address; empty: none
    QTest::addColumn<bool>("firebase");
    QTest::newRow("one channel of another type") << std::list<MessagingChannelInfo>{channel(0, "a")} << "a" << false;
    QTest::newRow("no type 1: the first")
        << std::list<MessagingChannelInfo>{channel(0, "a"), channel(2, "b")} << "a" << false;
    QTest::newRow("the last of type 1")
        << std::list<MessagingChannelInfo>{channel(0, "a"), channel(1, "b"), channel(0, "c"), channel(1, "d")} << "d"
        << false;
    QTest::newRow("firebase") << std::list<MessagingChannelInfo>{channel(1, "f", "firebase")} << "f" << true;
    QTest::newRow("firebase in any case") << std::list<MessagingChannelInfo>{channel(1, "f", "FireBase")} << "f" << true;
    QTest::newRow("no channel at all") << std::list<MessagingChannelInfo>{} << "" << false;
  }

  void channelChoice() {
    QFETCH(std::list<MessagingChannelInfo>, channels);
    QFETCH(QString, chosen);
    QFETCH(bool, firebase);
    ConferenceInfo details = m_details;
    details.channels = channels;
    m_control.qvstub_scriptConferenceInfo("GetConferenceMeetingDetails", &details);
    TestSupport::TraceCapture trace;
    enterMeeting();
    if (chosen.isEmpty()) {
      // Logged; the meeting goes on without a channel.
      QVERIFY(trace.contains("The meeting has no messaging channel"));
      QCOMPARE(m_control.calls("GetCtrlIntrpRestHandle").size(), 0);
      QCOMPARE(m_control.calls("ListenInterruptNodeStart").size(), 0);
      QVERIFY(!trace.contains("Function already in progress"));
      leaveMeeting();
      return;
    }
    const QJsonObject config = interruptConfig(m_control);
    QCOMPARE(config.value("serviceAddress").toString(), chosen);
    QCOMPARE(config.value("channelText7").toString(), "text7-" + chosen);
    QCOMPARE(config.value("pubNubText6").toString(), firebase ? QString() : "text6-" + chosen);
    QCOMPARE(config.value("pubNubText5").toString(), firebase ? QString() : "text5-" + chosen);
    // The remote presenter's role channel takes the same channel, and tells
    // the provider by the same rule. (The meeting's details are fetched again
    // while it runs: every later fetch brings the same channels, so the
    // record still has them when the role channel is set up, however many
    // fetches come first.)
    QVERIFY(scriptLastingMeetingDetails(m_control, details));
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->getConferenceInfo() && !m_controller->getConferenceInfo()->channels.empty() &&
                                 m_controller->getConferenceInfo()->channels.front().text[2] ==
                                     details.channels.front().text[2],
                             kMeetingWaitMs);
    const int opened = m_control.calls("GetPresenterRoleRestHandle").size();
    m_controller->on_PresenterRoleInit();
    const QJsonObject role = QJsonDocument::fromJson(
        callArguments(m_control, "GetPresenterRoleRestHandle", opened).value(1).toUtf8()).object();
    QCOMPARE(role.value("serviceAddress").toString(), chosen);
    for (const char *field : {"pubNubText3", "pubNubText4", "pubNubText5", "pubNubText6"})
      QCOMPARE(role.value(field).toString(),
               firebase ? QString() : QString("text%1-").arg(QLatin1String(field).back()) + chosen);
    leaveMeeting();
  }

  // Nobody can be asked without a channel: the client goes ahead.
  void noChannelWhileAnotherClientRuns() {
    ConferenceInfo details = m_details;
    details.channels.clear();
    QSignalSpy inProgress(m_controller, &PlixConference::sig_meetingAlreadyInProgress);
    QSignalSpy entered(m_controller, &PlixConference::sig_loginComplete);
    enterMeeting();
    stopListening();
    entered.clear();
    m_control.qvstub_scriptConferenceInfo("GetConferenceMeetingDetails", &details);
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(entered.wait(kMeetingWaitMs));
    QCOMPARE(inProgress.size(), 2);
    QCOMPARE(inProgress.at(0), QVariantList({true, false}));
    QCOMPARE(inProgress.at(1), QVariantList({false, true}));
    leaveMeeting();
  }

  // A sign-out leaves the listener running; the next meeting's channel
  // replaces it after stopping it.
  void secondSetUpReplacesTheFirst() {
    enterMeeting();
    const int first = interruptHandle(m_control);
    QSignalSpy ended(m_controller, &PlixConference::sig_meetingEnded);
    m_controller->logoutUser();
    QVERIFY(ended.wait(kMeetingWaitMs));
    enterMeeting();
    QCOMPARE(m_control.calls("GetCtrlIntrpRestHandle").size(), 2);
    QVERIFY(interruptHandle(m_control, 1) != first);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.qvstub_openHandles(), 2, kMeetingWaitMs);
    // The new channel's listener starts, and the old one ends, on threads
    // of their own.
    QTRY_COMPARE_WITH_TIMEOUT(m_control.qvstub_runningListeners(), 1, kMeetingWaitMs);
    const QJsonArray stops = m_control.calls("ListenInterruptNodeStop");
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops.at(0).toObject().value("handle").toInt(), first);
    QJsonObject release;
    for (const QJsonValue &call : m_control.calls("ReleaseRestHandle"))
      if (call.toObject().value("handle").toInt() == first) release = call.toObject();
    QCOMPARE(release.value("handleState").toString(), QString("open"));
    QVERIFY(release.value("sequence").toInt() > stops.at(0).toObject().value("sequence").toInt());
    leaveMeeting();
    QCOMPARE(m_control.qvstub_openHandles(), 0);
  }

  // The starting client's side: what the running client (the peer) does,
  // in order, and whether the client gets into the meeting. "other:" sends
  // from a third client of the same meeting; "outcome" waits for the
  // decision before going on.
  void hostRequestAsTheAskingClient_data() {
    QTest::addColumn<QStringList>("peerActions");
    QTest::addColumn<int>("ackTimeoutMs");
    QTest::addColumn<int>("answerTimeoutMs");
    QTest::addColumn<bool>("admitted");
    QTest::newRow("acknowledged, accepted") << QStringList{"Ack", "Accept"} << kLongTimeoutMs << kLongTimeoutMs << true;
    QTest::newRow("acknowledged, rejected") << QStringList{"Ack", "Reject"} << kLongTimeoutMs << kLongTimeoutMs << false;
    QTest::newRow("never acknowledged: joins") << QStringList{} << 200 << kLongTimeoutMs << true;
    QTest::newRow("acknowledged, never answered: rejected") << QStringList{"Ack"} << kLongTimeoutMs << 200 << false;
    QTest::newRow("answer before the acknowledgement changes nothing")
        << QStringList{"Accept", "Ack", "Reject"} << kLongTimeoutMs << kLongTimeoutMs << false;
    QTest::newRow("answer from a client that did not acknowledge changes nothing")
        << QStringList{"Ack", "other:Accept", "Reject"} << kLongTimeoutMs << kLongTimeoutMs << false;
    QTest::newRow("second answer changes nothing")
        << QStringList{"Ack", "Reject", "outcome", "Accept"} << kLongTimeoutMs << kLongTimeoutMs << false;
    QTest::newRow("acknowledgement after the timeout changes nothing")
        << QStringList{"outcome", "Ack"} << 200 << kLongTimeoutMs << true;
  }

  void hostRequestAsTheAskingClient() {
    QFETCH(QStringList, peerActions);
    QFETCH(int, ackTimeoutMs);
    QFETCH(int, answerTimeoutMs);
    QFETCH(bool, admitted);
    setTimeouts(ackTimeoutMs, answerTimeoutMs);
    ChannelPeer peer(kDemoMeetingId, "31001");
    ChannelPeer other(kDemoMeetingId, "31002");
    QSignalSpy inProgress(m_controller, &PlixConference::sig_meetingAlreadyInProgress);
    QSignalSpy entered(m_controller, &PlixConference::sig_loginComplete);
    TestSupport::TraceCapture trace;
    startWhileAnotherClientRuns(inProgress);
    entered.clear();

    CtrlIntrptMessage request;
    QVERIFY(peer.waitFor("Request", &request));
    QCOMPARE(request.target, std::string(kUserNumber));
    QCOMPARE(request.kind, std::string("MeetingHostRequest"));
    const std::string asker = request.senderInstanceId;
    QCOMPARE(asker, ownInstanceId());
    QVERIFY(other.waitFor("Request"));

    for (const QString &action : peerActions) {
      if (action == "outcome") {
        QTRY_COMPARE_WITH_TIMEOUT(inProgress.size(), 2, kMeetingWaitMs);
        continue;
      }
      const bool fromOther = action.startsWith("other:");
      const std::string message = action.mid(fromOther ? 6 : 0).toStdString();
      QCOMPARE((fromOther ? other : peer).send(message, asker), 200);
      if (message == "Ack" && inProgress.size() == 1) {
        // The poll runs while the answer is awaited.
        QTRY_COMPARE_WITH_TIMEOUT(pollThreadCount(), 1, kMeetingWaitMs);
      }
    }
    QTRY_COMPARE_WITH_TIMEOUT(inProgress.size(), 2, kMeetingWaitMs);
    QCOMPARE(inProgress.at(1), QVariantList({false, admitted}));
    if (admitted) {
      QTRY_COMPARE_WITH_TIMEOUT(entered.size(), 1, kMeetingWaitMs);
      QCOMPARE(m_control.calls("GetVOIPConfiguration").size(), 1);
    } else {
      // The poll started for the answer stops with it; nothing joins.
      QTRY_COMPARE_WITH_TIMEOUT(pollThreadCount(), 0, kMeetingWaitMs);
      QCOMPARE(m_control.calls("GetVOIPConfiguration").size(), 0);
    }
    // Every message was handled, and none but the first decision counted.
    const QString last = peerActions.isEmpty() ? QString() : peerActions.last().section(':', -1);
    if (!last.isEmpty() && last != "outcome")
      QTRY_VERIFY_WITH_TIMEOUT(trace.contains(QString("Received %1 [").arg(last)), kMeetingWaitMs);
    QTest::qWait(400);
    QCOMPARE(inProgress.size(), 2);
    QCOMPARE(ownMessagesSent(m_control), 1);
    leaveMeeting();
  }

  // A client that waits for its own host decision answers nobody.
  void requestWhileWaitingForTheHostIsIgnored() {
    ChannelPeer peer(kDemoMeetingId, "31001");
    QSignalSpy inProgress(m_controller, &PlixConference::sig_meetingAlreadyInProgress);
    QSignalSpy asked(m_controller, &PlixConference::sig_meetingRequestReceived);
    TestSupport::TraceCapture trace;
    startWhileAnotherClientRuns(inProgress);
    QVERIFY(peer.waitFor("Request"));
    QCOMPARE(peer.send("Request", kUserNumber), 200);
    QTRY_VERIFY_WITH_TIMEOUT(trace.contains("Ignore Request [31001 -> 1001]: not in the meeting"), kMeetingWaitMs);
    QCOMPARE(asked.size(), 0);
    QCOMPARE(ownMessagesSent(m_control), 1);
    leaveMeeting();
  }

  // The running client's side: acknowledged at once, then the user's answer.
  void hostRequestAsTheRunningClient_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("rejected") << false;
  }

  void hostRequestAsTheRunningClient() {
    QFETCH(bool, accept);
    enterMeeting();
    ChannelPeer asker(kDemoMeetingId, "31003");
    QSignalSpy asked(m_controller, &PlixConference::sig_meetingRequestReceived);
    QSignalSpy notified(m_controller, &PlixConference::sig_meetingRequestStatusNotified);
    QCOMPARE(asker.send("Request", kUserNumber), 200);
    CtrlIntrptMessage ack;
    QVERIFY(asker.waitFor("Ack", &ack));
    QCOMPARE(ack.target, std::string("31003"));
    QCOMPARE(ack.senderInstanceId, ownInstanceId());
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, kMeetingWaitMs);
    QCOMPARE(notified.size(), 0);

    m_controller->meetingRequestStatus(accept);
    QVERIFY(notified.wait(kMeetingWaitMs));
    QCOMPARE(notified.first().first().toBool(), accept);
    CtrlIntrptMessage answer;
    QVERIFY(asker.waitFor(accept ? "Accept" : "Reject", &answer));
    QCOMPARE(answer.target, std::string("31003"));
    QCOMPARE(answer.kind, std::string("MeetingHostRequest"));
    leaveMeeting();
  }

  // An answer is reported once its send has completed, also when the server
  // refused it: the user's decision stands (an Accept ends this client's
  // meeting), and the asking client is left to its own time limit. The
  // refusal is no connectivity error.
  void answerNotSentIsStillReported() {
    enterMeeting();
    ChannelPeer asker(kDemoMeetingId, "31003");
    QSignalSpy asked(m_controller, &PlixConference::sig_meetingRequestReceived);
    QSignalSpy notified(m_controller, &PlixConference::sig_meetingRequestStatusNotified);
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    QCOMPARE(asker.send("Request", kUserNumber), 200);
    QVERIFY(asker.waitFor("Ack"));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, kMeetingWaitMs);

    m_control.qvstub_scriptAnswer("SendCtrlIntrptMessage", 503, 0, "");
    m_controller->meetingRequestStatus(true);
    QVERIFY(notified.wait(kMeetingWaitMs));
    QCOMPARE(notified.first().first().toBool(), true);
    QCOMPARE(connectivity.size(), 0);
    QVERIFY(!asker.waitFor("Accept", nullptr, 300));
    leaveMeeting();
  }

  void answerWithoutRequestSendsNothing() {
    enterMeeting();
    TestSupport::TraceCapture trace;
    m_controller->meetingRequestStatus(true);
    QVERIFY(trace.contains("No host request to answer"));
    QTest::qWait(100);
    QCOMPARE(m_control.calls("SendCtrlIntrptMessage").size(), 0);
    leaveMeeting();
  }

  // Each message is followed by a valid request: once that one is answered,
  // the first was handled too (one listener delivers in order).
  void messagesThatChangeNothing_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("sender");  // "self": this client's own instance
    QTest::addColumn<QString>("target");
    QTest::newRow("own echo of a request") << "Request" << "self" << kUserNumber;
    QTest::newRow("sender not an instance") << "Request" << "abc" << kUserNumber;
    QTest::newRow("sender with a leading zero") << "Request" << "031" << kUserNumber;
    QTest::newRow("sender out of range") << "Request" << "32767" << kUserNumber;
    QTest::newRow("no sender") << "Request" << "" << kUserNumber;
    QTest::newRow("request for another user") << "Request" << "31004" << "1002";
    QTest::newRow("acknowledgement nobody asked for") << "Ack" << "31004" << "self";
    QTest::newRow("acceptance nobody asked for") << "Accept" << "31004" << "self";
    QTest::newRow("rejection nobody asked for") << "Reject" << "31004" << "self";
    QTest::newRow("unknown message") << "Hello" << "31004" << "self";
  }

  void messagesThatChangeNothing() {
    QFETCH(QString, message);
    QFETCH(QString, sender);
    QFETCH(QString, target);
    enterMeeting();
    const std::string self = ownInstanceId();
    auto resolve = [&](const QString &text) { return text == "self" ? self : text.toStdString(); };
    QSignalSpy asked(m_controller, &PlixConference::sig_meetingRequestReceived);
    QSignalSpy inProgress(m_controller, &PlixConference::sig_meetingAlreadyInProgress);
    QSignalSpy notified(m_controller, &PlixConference::sig_meetingRequestStatusNotified);
    TestSupport::TraceCapture trace;
    const int handle = interruptHandle(m_control);
    const CtrlIntrptMessage ignored = controlMessage(message.toStdString(), resolve(sender), resolve(target));
    QVERIFY(m_control.qvstub_fireInterrupt(handle, &ignored));
    const CtrlIntrptMessage valid = controlMessage("Request", "31005", kUserNumber);
    QVERIFY(m_control.qvstub_fireInterrupt(handle, &valid));

    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, kMeetingWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("SendCtrlIntrptMessage").size(), 1, kMeetingWaitMs);
    QCOMPARE(callArguments(m_control, "SendCtrlIntrptMessage"), QStringList({"Ack", "MeetingHostRequest", "31005"}));
    QCOMPARE(inProgress.size(), 0);
    QCOMPARE(notified.size(), 0);
    if (sender == "self")
      QVERIFY(trace.contains(QString("Ignore Message Request [%1 -> %2]").arg(QString::fromStdString(self), target)));
    leaveMeeting();
  }

  // The home bar starts the listener again when the network comes back.
  void listenerRestartAsksNothing() {
    enterMeeting();
    QSignalSpy inProgress(m_controller, &PlixConference::sig_meetingAlreadyInProgress);
    m_controller->listenNodeStart();
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("ListenInterruptNodeStart").size(), 2, kMeetingWaitMs);
    QTest::qWait(100);
    QCOMPARE(m_control.calls("SendCtrlIntrptMessage").size(), 0);
    QCOMPARE(inProgress.size(), 0);
    leaveMeeting();
  }

  // A stop still under way when the next meeting's channel opens ends only
  // its own meeting: the newer meeting keeps its handles and listener.
  void lateListenerStopSparesTheNextMeeting() {
    enterMeeting();
    QSignalSpy ended(m_controller, &PlixConference::sig_meetingEnded);
    m_controller->endConferenceMeeting();
    QVERIFY(ended.wait(kMeetingWaitMs));
    QSignalSpy stopped(m_controller, &PlixConference::sig_listenNodeStopped);
    m_control.qvstub_setGate("ListenInterruptNodeStop", 1);
    m_controller->stopMeetingTimer();
    m_controller->listenNodeStop();
    QVERIFY(waitBlocked(m_control, "ListenInterruptNodeStop"));
    enterMeeting();
    QCOMPARE(m_control.calls("GetCtrlIntrpRestHandle").size(), 2);
    m_control.qvstub_setGate("ListenInterruptNodeStop", 0);
    QVERIFY(stopped.wait(kMeetingWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(m_control.qvstub_openHandles(), 2, kMeetingWaitMs);
    QTest::qWait(100);
    QCOMPARE(m_control.qvstub_openHandles(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.qvstub_runningListeners(), 1, kMeetingWaitMs);
    QVERIFY(m_controller->getConferenceInfo());
    leaveMeeting();
    QCOMPARE(m_control.qvstub_openHandles(), 0);
  }

  // A second stop while one runs is refused; the first still finishes once.
  void secondListenerStopIsRefused() {
    enterMeeting();
    QSignalSpy stopped(m_controller, &PlixConference::sig_listenNodeStopped);
    TestSupport::TraceCapture trace;
    m_control.qvstub_setGate("ListenInterruptNodeStop", 1);
    m_controller->stopMeetingTimer();
    m_controller->listenNodeStop();
    QVERIFY(waitBlocked(m_control, "ListenInterruptNodeStop"));
    QVERIFY(m_controller->getListenNodeStopped());
    m_controller->listenNodeStop();
    QVERIFY(trace.contains("4 PlixConferenceOperations::listenNodeStop Function already in progress"));
    m_control.qvstub_setGate("ListenInterruptNodeStop", 0);
    QVERIFY(stopped.wait(kMeetingWaitMs));
    QTest::qWait(100);
    QCOMPARE(stopped.size(), 1);
    QVERIFY(!m_controller->getListenNodeStopped());
    QCOMPARE(m_control.qvstub_openHandles(), 0);
  }
};

QTEST_MAIN(ControllerChannelsTest)
#include "tst_controllerchannels.moc"
