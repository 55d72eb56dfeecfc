// The presenter role, remote-control signalling and the remote presenter
// through the session controller, against the engine's simulated service and
// its channel bus: every state sent and confirmed, the event channel's state
// machine, and the remote presenter following its viewer.

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <cstring>

#include "controllertesting.h"
#include "engine/quorvantis_remotecontrol.h"
#include "session/plixconference.h"
#include "shell/timings.h"
#include "testsupport.h"

using namespace ControllerTesting;

namespace {

const char *const kPresenterRoleEntries[] = {"PresenterRoleReset",  "PresenterRoleRequest", "PresenterRoleAccept",
                                             "PresenterRoleReject", "PresenterRoleStart",   "PresenterRoleStop"};
const char *const kRemoteControlEntries[] = {"RemoteCtrlReset",  "RemoteCtrlRequest", "RemoteCtrlAccept",
                                             "RemoteCtrlReject", "RemoteCtrlStart",   "RemoteCtrlStop"};

}  // namespace

class ControllerPresenterTest : public QObject {
  Q_OBJECT

 private:
  QString meetingNumber() const {
    return QString::number(m_controller->getConferenceInfo()->properties.meetingNumericId);
  }

  void remoteControl(int state, const QString &viewerId) {
    using Request = void (PlixConference::*)(QString);
    const Request requests[] = {&PlixConference::remoteControlReset,  &PlixConference::remoteControlRequest,
                                &PlixConference::remoteControlAccept, &PlixConference::remoteControlReject,
                                &PlixConference::remoteControlStart,  &PlixConference::remoteControlStop};
    (m_controller->*requests[state])(viewerId);
  }

  // The remote presenter for a viewer who joined the demo meeting; the
  // channel to the viewer is open when it returns. Gives the viewer's id.
  QString becomeRemotePresenter() {
    const int viewer = m_viewer->join(kDemoMeetingId, "Vera", "Viewer");
    if (viewer <= 0) return QString();
    const QString viewerId = QString::number(viewer);
    // The viewer's side of the presenter role names it in the details.
    if (!m_viewer->roleRequest("PresenterRoleStart", kDemoMeetingId, viewerId.toStdString())) return QString();
    QSignalSpy channelOpened(m_controller, &PlixConference::sig_presenterRoleCommInit);
    m_controller->setRemotePresenterDetails("token-1", viewerId, "app-3");
    m_controller->getMeetingDetailsViewer(kDemoMeetingId);
    if (!channelOpened.wait(kMeetingWaitMs)) return QString();
    const bool listening =
        QTest::qWaitFor([this] { return m_control.calls("ListenPresenterRoleNodeStart").size() == 1; }, kMeetingWaitMs);
    return listening ? viewerId : QString();
  }

  // The x of every record sent on the channel, in the order the engine got them.
  QStringList sentPositions() const {
    QStringList positions;
    QHash<QString, int> seen;
    for (const QJsonValue &call : m_control.journal()) {
      const QString entry = call.toObject().value("entry").toString();
      if (entry != "RemoteCtrlSendMouseMoveEvent" && entry != "RemoteCtrlSendKeyMousePressEvent") continue;
      positions << callArguments(m_control, entry, seen[entry]++).value(0);
    }
    return positions;
  }

  int presenterChannelHandle() const {
    return m_control.calls("ListenPresenterRoleNodeStart").at(0).toObject().value("handle").toInt();
  }

  bool fromViewer(const QString &senderId, const QString &message) {
    PresenterRoleEvent event;
    event.applicationId = "app-3";
    event.kind = "STATUS";
    event.senderId = senderId.toStdString();
    event.message = message.toStdString();
    return m_control.qvstub_firePresenterRoleEvent(presenterChannelHandle(), &event) == 1;
  }

  // The messages sent to the viewer so far: "message|kind|to".
  QStringList sentToViewer() const {
    QStringList sent;
    for (int i = 0; i < m_control.calls("SendPresenterRoleEvent").size(); ++i)
      sent << callArguments(m_control, "SendPresenterRoleEvent", i).mid(0, 3).join('|');
    return sent;
  }

  EngineControl m_control;
  PlixConference *m_controller = nullptr;
  ServiceClient *m_viewer = nullptr;

 private slots:
  void initTestCase() {
    QVERIFY(prepare(m_control));
    m_controller = PlixConference::getInstance();
  }

  void init() {
    startOver(m_control);
    enterMeeting();
    m_controller->initMeetingState();
    m_viewer = new ServiceClient(m_control);
    QVERIFY(m_viewer->signIn(kGuestUser, kGuestPassword));
  }

  void cleanup() {
    m_controller->stopRemotePresenterMeetingTimer();
    Timings::instance().signInAnswerTimeoutMs = Timings().signInAnswerTimeoutMs;
    Timings::instance().remotePresenterDetailsPollMs = Timings().remotePresenterDetailsPollMs;
    delete m_viewer;
    m_viewer = nullptr;
    VERIFY_NO_CONNECTION_WARNINGS();
  }

  void presenterRoleStates_data() {
    QTest::addColumn<int>("state");
    for (int state = 0; state <= 5; ++state) QTest::newRow(kPresenterRoleEntries[state]) << state;
  }

  // Each state goes to the server with the meeting's texts and comes back
  // confirmed; the role counts as passed on after a start only.
  void presenterRoleStates() {
    QFETCH(int, state);
    m_controller->changePresenterRoleState(4, "41");
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->isPresenterRolePassed(), kMeetingWaitMs);
    QSignalSpy passed(m_controller, &PlixConference::sig_presenterRolePassed);
    m_controller->changePresenterRoleState(state, "42");
    QVERIFY(passed.wait(kMeetingWaitMs));
    QCOMPARE(passed.at(0).at(0).value<PresenterRoleState>(), PresenterRoleState(state));
    const int sent = m_control.calls(kPresenterRoleEntries[state]).size();
    QCOMPARE(callArguments(m_control, kPresenterRoleEntries[state], sent - 1),
             QStringList({kDemoMeetingId, meetingNumber(), "42"}));
    QCOMPARE(m_controller->isPresenterRolePassed(), state == 4);
  }

  // States outside 0 to 5 send nothing; an unconfirmed answer reports
  // nothing and keeps the flag; a request of a kind that still runs is
  // dropped while another kind goes ahead.
  void presenterRoleRefusals() {
    QSignalSpy passed(m_controller, &PlixConference::sig_presenterRolePassed);
    m_controller->changePresenterRoleState(6, "42");
    m_controller->changePresenterRoleState(-1, "42");
    m_control.qvstub_scriptAnswer("PresenterRoleStart", 200, 0, "refused");
    m_controller->changePresenterRoleState(4, "42");
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("PresenterRoleStart").size(), 1, kMeetingWaitMs);
    QTest::qWait(200);
    QCOMPARE(passed.count(), 0);
    QVERIFY(!m_controller->isPresenterRolePassed());
    int all = 0;
    for (const char *entry : kPresenterRoleEntries) all += m_control.calls(entry).size();
    QCOMPARE(all, 1);

    m_control.qvstub_setGate("PresenterRoleRequest", 1);
    m_controller->changePresenterRoleState(1, "42");
    QVERIFY(waitBlocked(m_control, "PresenterRoleRequest"));
    m_controller->changePresenterRoleState(1, "42");
    m_controller->changePresenterRoleState(5, "42");
    QVERIFY(passed.wait(kMeetingWaitMs));
    QCOMPARE(passed.at(0).at(0).value<PresenterRoleState>(), PresenterRoleState_Stop);
    m_control.qvstub_setGate("PresenterRoleRequest", 0);
    QTRY_COMPARE_WITH_TIMEOUT(passed.count(), 2, kMeetingWaitMs);
    QTest::qWait(200);
    QCOMPARE(m_control.calls("PresenterRoleRequest").size(), 1);
  }

  void remoteControlStates_data() { presenterRoleStates_data(); }

  // Each signalling state is confirmed; only a confirmed start grants
  // control, and then the local Esc stops it instead of closing dialogs.
  void remoteControlStates() {
    QFETCH(int, state);
    QSignalSpy confirmed(m_controller, &PlixConference::sig_remoteControlState);
    remoteControl(state, "43");
    QVERIFY(confirmed.wait(kMeetingWaitMs));
    QCOMPARE(confirmed.at(0).at(0).value<RemoteControlState>(), RemoteControlState(state));
    QCOMPARE(callArguments(m_control, kRemoteControlEntries[state]),
             QStringList({kDemoMeetingId, meetingNumber(), "43"}));
    QSignalSpy escape(m_controller, &PlixConference::sig_escapeKeyPressed);
    QSignalSpy stopControl(m_controller, &PlixConference::sig_hotKeyEvent);
    m_controller->on_hotKeyPressed();
    QCOMPARE(stopControl.count(), state == 4 ? 1 : 0);
    QCOMPARE(escape.count(), state == 4 ? 0 : 1);
  }

  // The event channel in both roles: opened once, a close always confirmed
  // once, the sending flag following the controlling side.
  void eventChannelStates() {
    QSignalSpy done(m_controller, &PlixConference::sig_remoteCtrlUninitDone);
    QSignalSpy unhide(m_controller, &PlixConference::sig_unhideAllWindows);
    m_controller->RemoteUnInitRecv();
    QCOMPARE(done.count(), 1);

    m_controller->RemoteControlInitRecv();
    m_controller->RemoteControlInitRecv();
    QCOMPARE(m_controller->getRemoteControlState(), 1);
    QVERIFY(!m_controller->isRemoteControlSending());
    m_controller->RemoteUnInitRecv();
    m_controller->RemoteUnInitRecv();
    QCOMPARE(m_controller->getRemoteControlState(), 2);
    QCOMPARE(unhide.count(), 1);
    QCOMPARE(unhide.at(0).at(0).toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->getRemoteControlState(), 0, kMeetingWaitMs);
    QCOMPARE(done.count(), 2);

    m_controller->RemoteControlInitSend();
    QVERIFY(m_controller->isRemoteControlSending());
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoteCtrlInit").size(), 2, kMeetingWaitMs);
    QCOMPARE(callArguments(m_control, "RemoteCtrlInit", 1).value(6), QString("false"));
    RemoteCtrlEvents key;
    std::strcpy(key.key, "enter");
    key.type = KEYDOWN;
    m_controller->remoteControlSendKeyMousePressEvent(key);
    RemoteCtrlEvents move;
    move.x = 12;
    move.y = 34;
    move.source = 1;
    move.type = MOUSEMOVE;
    m_controller->remoteControlSendMouseMoveEvent(move);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoteCtrlSendMouseMoveEvent").size(), 1, kMeetingWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoteCtrlSendKeyMousePressEvent").size(), 1, kMeetingWaitMs);
    QCOMPARE(callArguments(m_control, "RemoteCtrlSendKeyMousePressEvent"), QStringList({"0", "0", "enter", "0", "7"}));
    QCOMPARE(callArguments(m_control, "RemoteCtrlSendMouseMoveEvent"), QStringList({"12", "34", "", "1", "6"}));
    // Records reach the channel in the order they were made, moves and
    // presses mixed.
    QStringList made;
    for (int i = 1; i <= 60; ++i) {
      RemoteCtrlEvents record;
      record.x = i;
      record.source = 1;
      record.type = i % 3 ? MOUSEMOVE : MOUSEDOWN;
      if (record.type == MOUSEMOVE)
        m_controller->remoteControlSendMouseMoveEvent(record);
      else
        m_controller->remoteControlSendKeyMousePressEvent(record);
      made << QString::number(i);
    }
    QTRY_COMPARE_WITH_TIMEOUT(sentPositions().mid(2), made, kMeetingWaitMs);
    m_controller->RemoteUnInitSend();
    QVERIFY(!m_controller->isRemoteControlSending());
    // The video window marks the user as sending with each frame shown while
    // the channel is open; the finished close clears it for good.
    m_controller->setRemoteControlSending(true);
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 3, kMeetingWaitMs);
    QVERIFY(!m_controller->isRemoteControlSending());
    QCOMPARE(m_controller->getRemoteControlState(), 0);

    QSignalSpy closed(m_controller, &PlixConference::sig_updatePresenterRoleStateClosed);
    m_controller->RemoteControlInitSend();
    m_controller->endPresenterRole();
    QVERIFY(!m_controller->isRemoteControlSending());
    QCOMPARE(closed.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->getRemoteControlState(), 0, kMeetingWaitMs);
  }

  void aNewMeetingClosesTheChannel_data() {
    QTest::addColumn<bool>("controlled");
    QTest::newRow("controlled side") << true;
    QTest::newRow("controlling side") << false;
  }

  // A channel the last meeting left open is closed when the next meeting
  // starts, on the side it was opened, and the next one opens after it.
  void aNewMeetingClosesTheChannel() {
    QFETCH(bool, controlled);
    QSignalSpy done(m_controller, &PlixConference::sig_remoteCtrlUninitDone);
    controlled ? m_controller->RemoteControlInitRecv() : m_controller->RemoteControlInitSend();
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoteCtrlInit").size(), 1, kMeetingWaitMs);
    m_controller->initMeetingState();
    QVERIFY(!m_controller->isRemoteControlSending());
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoteCtrlUnInit").size(), 1, kMeetingWaitMs);
    QCOMPARE(callArguments(m_control, "RemoteCtrlUnInit"), QStringList{controlled ? "true" : "false"});
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->getRemoteControlState(), 0, kMeetingWaitMs);
    QCOMPARE(done.count(), 1);
    m_controller->RemoteControlInitRecv();
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoteCtrlInit").size(), 2, kMeetingWaitMs);
    m_controller->RemoteUnInitRecv();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, kMeetingWaitMs);
    QCOMPARE(m_control.calls("RemoteCtrlUnInit").size(), 2);
  }

  void remoteControlChannelErrors_data() {
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<bool>("authorisation");
    QTest::newRow("401") << 401 << true;
    QTest::newRow("403") << 403 << true;
    QTest::newRow("500") << 500 << false;
  }

  // The event channel's errors: refused authorisation is a token failure,
  // anything else a connection error text.
  void remoteControlChannelErrors() {
    QFETCH(int, httpStatus);
    QFETCH(bool, authorisation);
    auto fireError = reinterpret_cast<decltype(&qvstub_fireRemoteCtrlHttpError)>(
        m_control.library().resolve("qvstub_fireRemoteCtrlHttpError"));
    QVERIFY(fireError);
    QSignalSpy tokenFailed(m_controller, &PlixConference::sig_tokenFailed);
    QSignalSpy connectionError(m_controller, &PlixConference::sig_chatHTTPError);
    m_controller->RemoteControlInitRecv();
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoteCtrlInit").size(), 1, kMeetingWaitMs);
    QVERIFY(QTest::qWaitFor([&] { return fireError(httpStatus, 18) == 1; }, kMeetingWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(tokenFailed.count() + connectionError.count(), 1, kMeetingWaitMs);
    QCOMPARE(tokenFailed.count(), authorisation ? 1 : 0);
    if (!authorisation) QCOMPARE(connectionError.at(0).at(0).toString(), QString("REMOTE_CTRL_CONNECT_ERROR_MSG"));
    QSignalSpy done(m_controller, &PlixConference::sig_remoteCtrlUninitDone);
    m_controller->RemoteUnInitRecv();
    QVERIFY(done.wait(kMeetingWaitMs));
  }

  // The viewer's messages reach the controller only from the viewer itself,
  // case and all; messages to the viewer go out one at a time, in order.
  void viewerMessages() {
    const QString viewerId = becomeRemotePresenter();
    QVERIFY(!viewerId.isEmpty());
    QSignalSpy stop(m_controller, &PlixConference::sig_shareStopFromBrowser);
    QVERIFY(fromViewer("99", "SCREEN_SHARE_STOP"));
    QVERIFY(fromViewer(viewerId, "screen_share_stop"));
    QVERIFY(fromViewer(viewerId, "SCREEN_SHARE_STOP"));
    QVERIFY(stop.wait(kMeetingWaitMs));
    QTest::qWait(200);
    QCOMPARE(stop.count(), 1);

    m_control.qvstub_setGate("SendPresenterRoleEvent", 1);
    m_controller->sendApplicationLaunchMessage();
    QVERIFY(waitBlocked(m_control, "SendPresenterRoleEvent"));
    m_controller->sendAddUserMessage("17");
    m_controller->sendScreenCaptureFailureMessage();
    QTest::qWait(200);
    QCOMPARE(m_control.calls("SendPresenterRoleEvent").size(), 1);
    m_control.qvstub_setGate("SendPresenterRoleEvent", 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("SendPresenterRoleEvent").size(), 3, kMeetingWaitMs);
    QCOMPARE(sentToViewer(), QStringList({"APPLICATION_LAUNCH|STATUS|" + viewerId, "ADD_USER:17|STATUS|" + viewerId,
                                          "SCREEN_CAPTURE_FAILED|ERROR|" + viewerId}));
  }

  // Control starts when the details name the viewer as the controlling
  // participant with a session, not before and not for anybody else; the
  // local Esc then tells the viewer; the viewer's stop ends it.
  void viewerTakesControl() {
    const QString viewerId = becomeRemotePresenter();
    QVERIFY(!viewerId.isEmpty());
    const int other = m_viewer->join(kDemoMeetingId, "Otto", "Other");
    QVERIFY(other > 0);
    QSignalSpy progress(m_controller, &PlixConference::sig_displayRemoteControlProgress);
    QSignalSpy ended(m_controller, &PlixConference::sig_destroyRemoteControlProgress);
    QSignalSpy disconnected(m_controller, &PlixConference::sig_viewerDisconnected);
    QVERIFY(m_viewer->roleRequest("RemoteCtrlStart", kDemoMeetingId, std::to_string(other)));
    QVERIFY(fromViewer("99", "REMOTE_CONTROL_START"));
    QVERIFY(fromViewer(viewerId, "REMOTE_CONTROL_START"));
    m_controller->startRemotePresenterMeetingTimer();
    QTRY_VERIFY_WITH_TIMEOUT(m_control.calls("GetMeetingDetailsViewer").size() >= 4, kMeetingWaitMs);
    QCOMPARE(progress.count(), 0);
    QCOMPARE(m_controller->getRemoteControlState(), 0);

    QVERIFY(m_viewer->roleRequest("RemoteCtrlStart", kDemoMeetingId, viewerId.toStdString()));
    QVERIFY(progress.wait(kMeetingWaitMs));
    QCOMPARE(progress.at(0).at(1).toString(), QString("Vera Viewer"));
    QCOMPARE(m_controller->getRemoteControlState(), 1);
    QCOMPARE(disconnected.count(), 0);

    QSignalSpy escape(m_controller, &PlixConference::sig_escapeKeyPressed);
    m_controller->on_hotKeyForRemotePresenter();
    QTRY_VERIFY_WITH_TIMEOUT(sentToViewer().contains("REMOTE_CONTROL_ESCAPE|STATUS|" + viewerId), kMeetingWaitMs);
    QCOMPARE(escape.count(), 0);

    QVERIFY(fromViewer(viewerId, "REMOTE_CONTROL_STOP"));
    QVERIFY(ended.wait(kMeetingWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->getRemoteControlState(), 0, kMeetingWaitMs);
    m_controller->on_hotKeyForRemotePresenter();
    QCOMPARE(escape.count(), 1);
  }

  // A viewer's details request the server leaves unanswered holds the poll
  // only for its time limit: it is given up, logged, and the next tick asks
  // again; the fourth in a row is reported as an answer without the server.
  void viewerPollGoesOnWithoutAnswer() {
    const int limitMs = 300;
    QVERIFY(!becomeRemotePresenter().isEmpty());
    Timings::instance().signInAnswerTimeoutMs = limitMs;
    Timings::instance().remotePresenterDetailsPollMs = 100;
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    TestSupport::TraceCapture trace;
    const char details[] = "GetMeetingDetailsViewer";
    m_control.qvstub_setGate(details, 1);
    m_controller->startRemotePresenterMeetingTimer();
    QVERIFY(waitBlocked(m_control, details, 2));
    QVERIFY(trace.contains(QString("No answer to getConferenceMeetingDetailsViewerTimer within %1 ms").arg(limitMs)));
    QCOMPARE(connectivity.count(), 0);
    QVERIFY(waitBlocked(m_control, details, 5));
    QTRY_COMPARE_WITH_TIMEOUT(connectivity.count(), 1, kMeetingWaitMs);
    QCOMPARE(connectivity.first().first().toInt(), 0);
    m_control.qvstub_setGate(details, 0);
    const int asked = m_control.calls(details).size();
    QTRY_VERIFY_WITH_TIMEOUT(m_control.calls(details).size() >= asked + 2, kMeetingWaitMs);
  }

  // Details that call the meeting invalid for the viewer tell the window.
  void invalidMeeting() {
    QVERIFY(!becomeRemotePresenter().isEmpty());
    QSignalSpy invalid(m_controller, &PlixConference::sig_invalidMeeting);
    ConferenceInfo refused = *m_controller->getConferenceInfo();
    refused.response.httpStatus = 200;
    refused.response.status = -1;
    m_control.qvstub_scriptConferenceInfo("GetMeetingDetailsViewer", &refused);
    m_controller->startRemotePresenterMeetingTimer();
    QVERIFY(invalid.wait(kMeetingWaitMs));
  }
};

QTEST_MAIN(ControllerPresenterTest)
#include "tst_controllerpresenter.moc"
