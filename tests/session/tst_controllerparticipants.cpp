// The host's actions on the meeting and its participants through the
// session controller, against the engine's simulated service: what reaches
// the service, what the windows learn, and the service's refusals once the
// host role has passed to another account.

#include <QTest>

#include <memory>

#include "controllertesting.h"
#include "session/plixconference.h"
#include "shell/timings.h"
#include "testsupport.h"

using namespace ControllerTesting;

namespace {

const int kWaitMs = 15000;
const char kConferenceCode[] = "8675309";
const char kAttendeePhone[] = "+1 555 0100 777";
const char kHostPhone[] = "+1 555 0100 101";
const char kNotAuthorised[] = "Accout Not Autherised";

const ParticipantInfo *findParticipant(const std::list<ParticipantInfo> &list, int id) {
  for (const ParticipantInfo &participant : list)
    if (participant.participantId == id) return &participant;
  return nullptr;
}

int lineOf(const ConferenceInfo &record, const std::string &phone) {
  for (const ParticipantInfo &participant : record.conferenceParticipants)
    if (participant.user.mobile == phone) return participant.participantId;
  return 0;
}

}  // namespace

class ControllerParticipantsTest : public QObject {
  Q_OBJECT

 private:
  // Runs one of the table's actions on the attendee, the attendee's phone
  // line or the meeting.
  void runAction(const QString &action) {
    const QString attendee = QString::number(m_attendee);
    if (action == "mute everybody") m_controller->muteUnmute("0", true, eMuteWholeConference);
    if (action == "mute one participant") m_controller->muteUnmute(attendee, true, eMuteOneParticipant);
    if (action == "unmute one participant") m_controller->muteUnmute(attendee, false, eMuteOneParticipant);
    if (action == "lower all hands") m_controller->lowerAllHands();
    if (action == "lower one hand") m_controller->lowerParticipantHand(attendee);
    if (action == "hang up a phone line") m_controller->hangUpParticipant(QString::number(m_attendeeLine));
    if (action == "remove a participant") m_controller->removeUserFromConferenceParticipant(m_attendee);
    if (action == "lock the meeting") m_controller->lockMeeting(true);
    if (action == "lock the conference") m_controller->lockConference(true);
    if (action == "lecture mode") m_controller->setConferenceMode(true);
    if (action == "meeting topic") m_controller->setMeetingTopic("Quarterly review");
  }

  QStringList withIds(QStringList arguments) const {
    arguments.replaceInStrings("{attendee}", QString::number(m_attendee));
    arguments.replaceInStrings("{line}", QString::number(m_attendeeLine));
    return arguments;
  }

  EngineControl m_control;
  PlixConference *m_controller = nullptr;
  std::unique_ptr<ServiceClient> m_guest;
  int m_attendee = 0;
  int m_attendeeLine = 0;

 private slots:
  void initTestCase() {
    QVERIFY(prepare(m_control));
    m_controller = PlixConference::getInstance();
  }

  // Every test starts in a fresh meeting of the demo host, which the guest
  // has joined from another program and by phone.
  void init() {
    startOver(m_control);
    enterMeeting();

    m_guest.reset(new ServiceClient(m_control));
    QVERIFY(m_guest->signIn(kGuestUser, kGuestPassword));
    m_attendee = m_guest->join(kDemoMeetingId);
    QVERIFY(m_attendee != 0);
    QVERIFY(m_guest->dialIn(kDemoMeetingId, kAttendeePhone));
    QTRY_VERIFY_WITH_TIMEOUT(recordShows([&](const ConferenceInfo &record) {
                               return findParticipant(record.meetingParticipants, m_attendee) &&
                                      lineOf(record, kAttendeePhone) != 0;
                             }),
                             kWaitMs);
    m_attendeeLine = lineOf(*m_controller->getConferenceInfo(), kAttendeePhone);
    m_control.qvstub_clearJournal();
  }

  void cleanup() {
    m_guest.reset();
    m_controller->stopMeetingTimer();
  }

  void actionsAndTheirRefusals_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("arguments");
    // "signal:<signature>", "trace:<text>" or "topic": how the success shows.
    QTest::addColumn<QString>("success");
    const QString m = kDemoMeetingId, c = kConferenceCode;
    const QString muted = SIGNAL(sig_muteUnmuteComplete());
    QTest::newRow("mute everybody") << "MuteUnMute" << QStringList{m, c, "0", "1", "0"} << "signal:" + muted;
    QTest::newRow("mute one participant") << "MuteUnMute" << QStringList{m, c, "{attendee}", "1", "1"}
                                          << "signal:" + muted;
    QTest::newRow("unmute one participant") << "MuteUnMute" << QStringList{m, c, "{attendee}", "0", "1"}
                                            << "signal:" + muted;
    QTest::newRow("lower all hands") << "LowerAllHands" << QStringList{m, c} << "trace:LowerAllHands Success";
    QTest::newRow("lower one hand") << "LowerParticipantHand" << QStringList{m, c, "{attendee}"}
                                    << "trace:LowerParticipantHand Success";
    QTest::newRow("hang up a phone line") << "HangUpParticipant" << QStringList{m, c, "{line}"}
                                          << "signal:" + QString(SIGNAL(sig_hangupConfParticipantComplete()));
    QTest::newRow("remove a participant") << "RemoveUserFromConference" << QStringList{m, "{attendee}"}
                                          << "signal:" + QString(SIGNAL(sig_ParticipantRemoved()));
    QTest::newRow("lock the meeting") << "LockMeeting" << QStringList{m, "true"} << "trace:on_LockMeetingComplete";
    QTest::newRow("lock the conference") << "LockConference" << QStringList{m, c, "true"}
                                         << "trace:on_LockConferenceComplete";
    QTest::newRow("lecture mode") << "SetConferenceMode" << QStringList{m, c, "true"}
                                  << "trace:on_SetConferenceModeComplete";
    QTest::newRow("meeting topic") << "SetMeetingTopic" << QStringList{m, "Quarterly review"} << "topic";
  }

  // Refused first, while the host role is the guest's; then done by the host.
  void actionsAndTheirRefusals() {
    QFETCH(QString, entry);
    QFETCH(QStringList, arguments);
    QFETCH(QString, success);
    const QString action = QTest::currentDataTag();
    const QString kind = success.section(':', 0, 0);
    const QString detail = success.section(':', 1);
    TestSupport::TraceCapture trace;
    auto succeeded = [&](QSignalSpy *spy) {
      if (kind == "signal") return spy->count() > 0;
      if (kind == "trace") return trace.contains(detail);
      return recordShows([](const ConferenceInfo &r) { return r.properties.meetingTopic == "Quarterly review"; });
    };
    std::unique_ptr<QSignalSpy> successSpy(
        kind == "signal" ? new QSignalSpy(m_controller, detail.toLatin1().constData()) : nullptr);
    QSignalSpy errors(m_controller, &PlixConference::sig_restApiError);

    QVERIFY(m_control.qvstub_setMeetingHost(kDemoMeetingId, kGuestUser));
    runAction(action);
    QVERIFY(errors.wait(kWaitMs));
    QCOMPARE(errors.first().first().toString(), QString(kNotAuthorised));
    QCOMPARE(callArguments(m_control, entry, 0), withIds(arguments));
    // The next details still show the meeting as it was.
    QSignalSpy details(m_controller, &PlixConference::sig_updateMeetingDetails);
    QVERIFY(details.wait(kWaitMs));
    QVERIFY(!succeeded(successSpy.get()));

    QVERIFY(m_control.qvstub_setMeetingHost(kDemoMeetingId, kDemoUser));
    errors.clear();
    runAction(action);
    QTRY_VERIFY_WITH_TIMEOUT(succeeded(successSpy.get()), kWaitMs);
    QCOMPARE(callArguments(m_control, entry, 1), withIds(arguments));
    QCOMPARE(errors.count(), 0);
  }

  // Each completion writes the service's answer under its own name; the two
  // hand requests name their watcher in the line.
  void completionLines_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("lower all hands")
        << "2 PlixConferenceOperations::OnComplete_LowerAllHands OnComplete_LowerAllHands HTTP_Response_Code 200 1";
    QTest::newRow("lower one hand") << "2 PlixConferenceOperations::OnComplete_LowerParticipantHand "
                                       "pWatcher_LowerParticipantHand HTTP_Response_Code 200 1";
    QTest::newRow("lock the meeting")
        << "2 PlixConferenceOperations::OnComplete_LockMeeting OnComplete_LockMeeting HTTP_Response_Code 200 1";
  }

  void completionLines() {
    QFETCH(QString, line);
    TestSupport::TraceCapture trace;
    runAction(QTest::currentDataTag());
    QTRY_VERIFY_WITH_TIMEOUT(trace.lines().contains(line), kWaitMs);
  }

  void unmutingEverybodyLowersEveryHand_data() {
    QTest::addColumn<bool>("mute");
    QTest::addColumn<int>("handsLowered");
    QTest::newRow("mute everybody") << true << 0;
    QTest::newRow("unmute everybody") << false << 1;
  }

  void unmutingEverybodyLowersEveryHand() {
    QFETCH(bool, mute);
    QFETCH(int, handsLowered);
    TestSupport::TraceCapture trace;
    QSignalSpy done(m_controller, &PlixConference::sig_muteUnmuteComplete);
    m_controller->muteUnmute("0", mute, eMuteWholeConference);
    QVERIFY(done.wait(kWaitMs));
    if (handsLowered) QTRY_VERIFY_WITH_TIMEOUT(trace.contains("LowerAllHands Success"), kWaitMs);
    QCOMPARE(m_control.calls("LowerAllHands").size(), handsLowered);
    QCOMPARE(callArguments(m_control, "MuteUnMute").value(3), QString(mute ? "1" : "0"));
  }

  // A phone participant whose hand is up is unmuted and has the hand lowered
  // in one request, which completes as a mute change.
  void unmutingARaisedHand() {
    // The service's own state, which every later meeting-details poll
    // reports (a single scripted answer shows only until the next poll).
    QCOMPARE(m_control.qvstub_attendeeState(kDemoMeetingId, m_attendeeLine, 0, 1, 1, 0), 1);
    QTRY_VERIFY_WITH_TIMEOUT(recordShows([&](const ConferenceInfo &record) {
                               const ParticipantInfo *line =
                                   findParticipant(record.conferenceParticipants, m_attendeeLine);
                               return line && line->handRaised;
                             }),
                             kWaitMs);
    TestSupport::TraceCapture trace;
    QSignalSpy done(m_controller, &PlixConference::sig_muteUnmuteComplete);
    m_controller->muteUnmute(QString::number(m_attendeeLine), false, eMuteOneParticipant);
    QTRY_VERIFY_WITH_TIMEOUT(trace.contains("UnmuteParticipantWithLowerHand Success"), kWaitMs);
    QVERIFY(trace.lines().contains("2 PlixConferenceOperations::OnComplete_UnmuteParticipantWithLowerHand "
                                   "pWatcher_UnmuteParticipantWithLowerHand HTTP_Response_Code 200 1"));
    QCOMPARE(done.count(), 1);
    QCOMPARE(callArguments(m_control, "UnmuteParticipantWithLowerHand"),
             QStringList({kDemoMeetingId, kConferenceCode, QString::number(m_attendeeLine)}));
    QCOMPARE(m_control.calls("MuteUnMute").size(), 0);
  }

  // Hanging up the host's own line shows the audio button without audio;
  // any other line reports the hang-up. A failed host-line hang-up leaves no
  // trace on the next one.
  void hangingUpTheHostsOwnLine() {
    QSignalSpy icons(m_controller, &PlixConference::sig_updateAudioIcon);
    QSignalSpy hungUp(m_controller, &PlixConference::sig_hangupConfParticipantComplete);
    m_controller->callMeHost(kHostPhone);
    QCOMPARE(icons.count(), 1);
    QCOMPARE(icons.takeFirst().first().value<AudioConferencing::eAudioConferencingIcon>(),
             AudioConferencing::eIconPhoneConnecting);
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->getHostParticipant() != 0, kWaitMs);
    const QString hostLine = QString::number(m_controller->getHostParticipant());
    QVERIFY(m_controller->getConferenceHostPresent());

    QSignalSpy errors(m_controller, &PlixConference::sig_restApiError);
    m_control.qvstub_scriptAnswer("HangUpParticipant", 200, 0, "Line busy");
    m_controller->hangUpParticipant(hostLine);
    QVERIFY(errors.wait(kWaitMs));
    QCOMPARE(errors.first().first().toString(), QString("Line busy"));

    m_controller->hangUpParticipant(QString::number(m_attendeeLine));
    QVERIFY(hungUp.wait(kWaitMs));
    QCOMPARE(icons.count(), 0);

    m_controller->hangUpParticipant(hostLine);
    QTRY_COMPARE_WITH_TIMEOUT(icons.count(), 1, kWaitMs);
    QCOMPARE(icons.first().first().value<AudioConferencing::eAudioConferencingIcon>(), AudioConferencing::eIconNoAudio);
    QCOMPARE(hungUp.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->getHostParticipant(), 0, kWaitMs);
  }

  // Hanging up a line that has already gone counts as hung up: no alert,
  // and the hang-up is reported done.
  void hangingUpALineThatHasGone_data() {
    QTest::addColumn<bool>("hostLine");
    QTest::newRow("attendee's line") << false;
    QTest::newRow("host's own line") << true;
  }

  void hangingUpALineThatHasGone() {
    QFETCH(bool, hostLine);
    QSignalSpy icons(m_controller, &PlixConference::sig_updateAudioIcon);
    QSignalSpy hungUp(m_controller, &PlixConference::sig_hangupConfParticipantComplete);
    QSignalSpy errors(m_controller, &PlixConference::sig_restApiError);
    QString line = QString::number(m_attendeeLine);
    if (hostLine) {
      m_controller->callMeHost(kHostPhone);
      QTRY_VERIFY_WITH_TIMEOUT(m_controller->getHostParticipant() != 0, kWaitMs);
      line = QString::number(m_controller->getHostParticipant());
      icons.clear();
    }
    // Hung up once: the line goes. The program hears of that with the next
    // meeting details; until then the line is still the host's, as in the
    // list where the user clicks it. The details wait until the second
    // hang-up is asked for, whatever the load.
    if (hostLine) m_control.qvstub_setGate("GetConferenceMeetingDetails", 1);
    m_controller->hangUpParticipant(line);
    if (hostLine)
      QTRY_COMPARE_WITH_TIMEOUT(icons.count(), 1, kWaitMs);
    else
      QVERIFY(hungUp.wait(kWaitMs));
    icons.clear();
    hungUp.clear();
    m_control.qvstub_clearJournal();

    m_controller->hangUpParticipant(line);
    m_control.qvstub_setGate("GetConferenceMeetingDetails", 0);
    if (hostLine) {
      QTRY_COMPARE_WITH_TIMEOUT(icons.count(), 1, kWaitMs);
      QCOMPARE(icons.first().first().value<AudioConferencing::eAudioConferencingIcon>(),
               AudioConferencing::eIconNoAudio);
    } else {
      QVERIFY(hungUp.wait(kWaitMs));
    }
    QVERIFY(callArguments(m_control, "HangUpParticipant", 0).contains(line));
    // The next meeting details come, and still no alert.
    QSignalSpy details(m_controller, &PlixConference::sig_updateMeetingDetails);
    QVERIFY(details.wait(kWaitMs));
    QCOMPARE(errors.count(), 0);
  }

  // A removal the server refuses is no removal, whatever its HTTP status.
  void removalAnsweredWithAFailureStatus() {
    QSignalSpy removed(m_controller, &PlixConference::sig_ParticipantRemoved);
    QSignalSpy errors(m_controller, &PlixConference::sig_restApiError);
    m_control.qvstub_scriptAnswer("RemoveUserFromConference", 200, 0, "Participant cannot be removed");
    m_controller->removeUserFromConferenceParticipant(m_attendee);
    QVERIFY(errors.wait(kWaitMs));
    QCOMPARE(errors.first().first().toString(), QString("Participant cannot be removed"));
    QCOMPARE(removed.count(), 0);
  }

  // A removal refused because another one runs leaves the running one's
  // report alone: the user's own leaving stays a leaving (and a sign-out
  // still ends), a participant's removal stays a removal.
  void crossingRemovals_data() {
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("reported");
    QTest::newRow("leaving, then a removal") << "leave" << SIGNAL(sig_removedUser());
    QTest::newRow("sign-out, then a removal") << "sign out" << SIGNAL(sig_meetingEnded());
    QTest::newRow("removal, then leaving") << "remove" << SIGNAL(sig_ParticipantRemoved());
  }

  void crossingRemovals() {
    QFETCH(QString, running);
    QFETCH(QString, reported);
    QSignalSpy report(m_controller, reported.toLatin1().constData());
    QSignalSpy left(m_controller, &PlixConference::sig_removedUser);
    QSignalSpy removed(m_controller, &PlixConference::sig_ParticipantRemoved);
    TestSupport::TraceCapture trace;
    m_control.qvstub_setGate("RemoveUserFromConference", 1);
    if (running == "leave") QVERIFY(m_controller->removeUser());
    if (running == "sign out") m_controller->logoutUser();
    if (running == "remove") m_controller->removeUserFromConferenceParticipant(m_attendee);
    QVERIFY(m_control.qvstub_waitBlocked("RemoveUserFromConference", 1, kWaitMs));

    if (running == "remove")
      QVERIFY(!m_controller->removeUser());
    else
      m_controller->removeUserFromConferenceParticipant(m_attendee);
    QVERIFY(trace.contains("Function already in progress or MeetingInterface is nullptr"));
    m_control.qvstub_setGate("RemoveUserFromConference", 0);

    QVERIFY(report.count() == 1 || report.wait(kWaitMs));
    QTest::qWait(200);
    QCOMPARE(report.count(), 1);
    QCOMPARE(left.count(), running == "leave" ? 1 : 0);
    QCOMPARE(removed.count(), running == "remove" ? 1 : 0);
    QCOMPARE(m_control.calls("RemoveUserFromConference").size(), 1);
  }

  // The user leaves: the meeting goes on without the user, and the next
  // details are not taken for a removal by the server.
  void leavingTheMeeting() {
    QSignalSpy left(m_controller, &PlixConference::sig_removedUser);
    QSignalSpy removedByServer(m_controller, &PlixConference::sig_removedByServer);
    QSignalSpy details(m_controller, &PlixConference::sig_updateMeetingDetails);
    const int self = m_controller->getSelfParticipantId();
    QVERIFY(m_controller->removeUser());
    QVERIFY(left.wait(kWaitMs));
    QCOMPARE(callArguments(m_control, "RemoveUserFromConference"),
             QStringList({kDemoMeetingId, QString::number(self)}));
    QTRY_VERIFY_WITH_TIMEOUT(details.count() >= 2, kWaitMs);
    QCOMPARE(removedByServer.count(), 0);
    QVERIFY(!findParticipant(m_controller->getConferenceInfo()->meetingParticipants, self));
  }

  // The user's own leaving is done with any answer of the service, whatever
  // its status (a user already gone is answered 5, "Invalid Meeting
  // Participant"), and then reports nothing; without an answer it failed,
  // is reported and told as a failure.
  void leavingAnswered_data() {
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("left");
    QTest::newRow("left") << 200 << 1 << true;
    QTest::newRow("HTTP 200 with status 0") << 200 << 0 << true;
    QTest::newRow("HTTP 204 with status 5") << 204 << 5 << true;
    QTest::newRow("HTTP 500") << 500 << 1 << false;
    QTest::newRow("no answer") << 0 << 0 << false;
  }

  void leavingAnswered() {
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    QFETCH(bool, left);
    QSignalSpy leftSpy(m_controller, &PlixConference::sig_removedUser);
    QSignalSpy failed(m_controller, &PlixConference::sig_removeUserFailed);
    QSignalSpy rest(m_controller, &PlixConference::sig_restApiError);
    QSignalSpy connectivity(m_controller, &PlixConference::sig_serverConnectivityError);
    m_control.qvstub_scriptAnswer("RemoveUserFromConference", httpStatus, status, "Invalid Meeting Participant");
    QVERIFY(m_controller->removeUser());
    QTRY_COMPARE_WITH_TIMEOUT(leftSpy.size() + failed.size(), 1, kWaitMs);
    QCOMPARE(leftSpy.size(), left ? 1 : 0);
    QCOMPARE(m_controller->isLoggedIn(), !left);
    QTRY_COMPARE_WITH_TIMEOUT(connectivity.size(), left ? 0 : 1, kWaitMs);
    if (!left) QCOMPARE(connectivity.first().first().toInt(), httpStatus);
    QTest::qWait(100);
    QCOMPARE(rest.size(), 0);
  }

  void conferenceModeTwice() {
    TestSupport::TraceCapture trace;
    auto completions = [&] { return trace.lines().filter("on_SetConferenceModeComplete").size(); };
    m_controller->setConferenceMode(true);
    QTRY_COMPARE_WITH_TIMEOUT(completions(), 1, kWaitMs);
    m_controller->setConferenceMode(false);
    QTRY_COMPARE_WITH_TIMEOUT(completions(), 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(recordShows([](const ConferenceInfo &r) { return !r.lectureMode; }), kWaitMs);
  }

  void failedTopicReportsItsOwnAnswer() {
    QSignalSpy errors(m_controller, &PlixConference::sig_restApiError);
    m_control.qvstub_scriptAnswer("SetMeetingTopic", 200, 0, "Topic too long");
    m_controller->setMeetingTopic(QString(300, 'x'));
    QVERIFY(errors.wait(kWaitMs));
    QCOMPARE(errors.first().first().toString(), QString("Topic too long"));
  }

  // One request of an action at a time; the second is dropped.
  void secondRequestWhileOneRuns() {
    TestSupport::TraceCapture trace;
    m_control.qvstub_setGate("LockMeeting", 1);
    m_controller->lockMeeting(true);
    QVERIFY(m_control.qvstub_waitBlocked("LockMeeting", 1, kWaitMs));
    m_controller->lockMeeting(false);
    QVERIFY(trace.contains("Function already in progress or MeetingInterface is nullptr"));
    m_control.qvstub_setGate("LockMeeting", 0);
    QTRY_VERIFY_WITH_TIMEOUT(trace.contains("on_LockMeetingComplete"), kWaitMs);
    QCOMPARE(m_control.calls("LockMeeting").size(), 1);
    QCOMPARE(callArguments(m_control, "LockMeeting").value(1), QString("true"));
  }
};

QTEST_MAIN(ControllerParticipantsTest)
#include "tst_controllerparticipants.moc"
