// The passing side of the presenter role against a fake session: what each
// state lets out, how the meeting record's messages move the state, the
// viewer that follows the other participant's share, the three timers, and
// the end of a wait for a confirmation that never comes.

#include <QtTest>

#include <memory>
#include <utility>

#include "sharingwindows/presenterroleinterface.h"
#include "shell/timings.h"

namespace {

const int kPeer = 7;
const QString kPeerId = "7";

// Records what the hand-over asks of the session, one line per call.
class FakeSession : public PresenterRoleSession {
 public:
  void changePresenterRoleState(int kind, const QString &participantId) override {
    calls << QString("post %1 to %2").arg(kind).arg(participantId);
  }
  bool isScreenShareActive() const override { return sharing; }
  pConferenceInfo conferenceInfo() const override { return record.get(); }
  void initializeViewer(pConferenceInfo, int participantId) override {
    calls << QString("viewer %1").arg(participantId);
  }
  void uninitViewer() override { calls << "uninit viewer"; }
  void updateScreenSharingText(bool show) override { calls << QString("sharing text %1").arg(show); }
  void endPresenterRole() override { calls << "end role"; }
  quint64 recordsAsked() const override { return asked; }
  bool isRecordAskedAfter(quint64 count) const override { return recordRequest > count; }

  QStringList takeCalls() { return std::exchange(calls, {}); }

  QStringList calls;
  bool sharing = false;
  // The meeting records asked for, and the one that fetched the record.
  quint64 asked = 0;
  quint64 recordRequest = 0;
  std::shared_ptr<ConferenceInfo> record = std::make_shared<ConferenceInfo>();
};

}  // namespace

class TestPresenterRoleInterface : public QObject {
  Q_OBJECT

  FakeSession *m_session = nullptr;
  std::unique_ptr<PresenterRoleInterface> m_role;
  QStringList m_signals;

  // The meeting record the controller publishes: the other side's message,
  // the meeting's share flag, and whether the peer is in the meeting. It
  // answers a request asked now, or the earlier one given.
  void publish(int kind, int peer = kPeer, bool shared = false, bool peerPresent = true, quint64 askedAs = 0) {
    m_session->recordRequest = askedAs ? askedAs : ++m_session->asked;
    ConferenceInfo &record = *m_session->record;
    record.presenterRoleState = kind;
    record.presenterRoleParticipantId = kind == 0 ? 0 : peer;
    record.properties.screenShareActive = shared;
    record.meetingParticipants.clear();
    ParticipantInfo self;
    self.participantId = 1;
    record.meetingParticipants.push_back(self);
    if (peerPresent) {
      ParticipantInfo other;
      other.participantId = peer;
      record.meetingParticipants.push_back(other);
    }
    m_role->on_UpdateMeetingDetails(&record);
  }

  void confirm(PresenterRoleState state) { m_role->on_presenterRolePassed(state); }

  // A record request asked now, answered later.
  quint64 askForRecord() { return ++m_session->asked; }

  QStringList takeSignals() { return std::exchange(m_signals, {}); }

  // Offer to the peer, confirmed, accepted and started: the role is away.
  void handOver() {
    QCOMPARE(m_role->passPresenterRole(kPeerId), 2);
    confirm(PresenterRoleState_Request);
    publish(PresenterRoleState_Accept);
    confirm(PresenterRoleState_Start);
    publish(PresenterRoleState_Start);
    QCOMPARE(m_role->state(), PresenterRoleState_Start);
    QTRY_VERIFY(m_signals.contains("close accept"));
    m_session->takeCalls();
    takeSignals();
  }

 private slots:
  void init() {
    Timings &timings = Timings::instance();
    timings.presenterRoleAcceptCheckMs = 20;
    timings.presenterRoleStoppingWaitMs = 60;
    timings.presenterRoleShareTickMs = 5;
    timings.presenterRoleConfirmWaitMs = 40;
    auto session = std::make_unique<FakeSession>();
    m_session = session.get();
    m_role = std::make_unique<PresenterRoleInterface>(std::move(session));
    m_signals.clear();
    using P = PresenterRoleInterface;
    const std::pair<void (P::*)(), const char *> names[] = {
        {&P::sig_presenterRoleStoppingDialog, "stopping"},
        {&P::sig_closePresenterRoleStoppingDialog, "close stopping"},
        {&P::sig_presenterRoleRequestDialog, "request"},
        {&P::sig_closePresenterRoleRequestDialog, "close request"},
        {&P::sig_closePresenterRoleAcceptDialog, "close accept"},
        {&P::sig_displayAcceptPresenterMessage, "accepted"},
        {&P::sig_presenterRoleRejectDialog, "rejected"},
        {&P::sig_presenterRoleStopDialog, "returned"},
        {&P::sig_screenScreenShareCanStart, "can share"},
    };
    for (const auto &entry : names) {
      const QString name = entry.second;
      connect(m_role.get(), entry.first, this, [this, name] { m_signals << name; });
    }
  }

  void cleanup() { m_role.reset(); }

  // Which message each state lets out, and as what.
  void changeStatePostsWhatTheStateAllows_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("message");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("posted");
    QTest::newRow("reset from any state") << 4 << 0 << true << "post 0 to 7";
    QTest::newRow("request when idle") << 0 << 1 << true << "post 1 to 7";
    QTest::newRow("request while one is out") << 1 << 1 << false << "";
    QTest::newRow("accept after a request") << 1 << 2 << true << "post 2 to 7";
    QTest::newRow("accept when idle") << 0 << 2 << false << "";
    QTest::newRow("reject after a request") << 1 << 3 << true << "post 3 to 7";
    QTest::newRow("reject after an accept") << 2 << 3 << false << "";
    QTest::newRow("start after an accept") << 2 << 4 << true << "post 4 to 7";
    QTest::newRow("start after a request") << 1 << 4 << false << "";
    QTest::newRow("stop when idle goes out as reset") << 0 << 5 << true << "post 0 to 7";
    QTest::newRow("stop after a request") << 1 << 5 << true << "post 5 to 7";
    QTest::newRow("stop after an accept") << 2 << 5 << true << "post 5 to 7";
    QTest::newRow("stop while the role is away") << 4 << 5 << true << "post 5 to 7";
    QTest::newRow("stop after a refusal") << 3 << 5 << false << "";
    QTest::newRow("stop while stopping") << 5 << 5 << false << "";
    QTest::newRow("unknown message") << 2 << 6 << true << "";
  }

  void changeStatePostsWhatTheStateAllows() {
    QFETCH(int, state);
    QFETCH(int, message);
    QFETCH(bool, result);
    QFETCH(QString, posted);
    confirm(PresenterRoleState(state));
    m_session->takeCalls();
    QCOMPARE(m_role->presenterRoleChangeState(message, kPeerId), result);
    QCOMPARE(m_session->calls, posted.isEmpty() ? QStringList() : QStringList{posted});
    QCOMPARE(m_role->isAwaitingConfirmation(), !posted.isEmpty());
    QCOMPARE(int(m_role->state()), state);
  }

  // Offer, acceptance (START goes out in the same run), the viewer that
  // follows the other share through a pause, then the revoke that lets
  // this user share once the other share has ended.
  void handOverWatchAndTakeBack() {
    Timings::instance().presenterRoleShareTickMs = 20;
    QCOMPARE(m_role->passPresenterRole(kPeerId), 2);
    QCOMPARE(m_session->takeCalls(), QStringList{"post 1 to 7"});
    publish(PresenterRoleState_Accept);  // ignored until the offer is confirmed
    QCOMPARE(m_role->state(), PresenterRoleState_Reset);
    confirm(PresenterRoleState_Request);
    QCOMPARE(takeSignals(), QStringList{"request"});

    publish(PresenterRoleState_Accept);
    QCOMPARE(m_role->state(), PresenterRoleState_Accept);
    QCOMPARE(takeSignals(), (QStringList{"close request", "accepted"}));
    QCOMPARE(m_session->takeCalls(), QStringList{"post 4 to 7"});
    confirm(PresenterRoleState_Start);
    QTRY_VERIFY(m_signals.contains("close accept"));  // the accept check: this user does not share
    QCOMPARE(takeSignals(), QStringList{"close accept"});

    publish(PresenterRoleState_Start, kPeer, true);
    QCOMPARE(m_session->takeCalls(), (QStringList{"viewer 7", "sharing text 1"}));
    publish(PresenterRoleState_Start, kPeer, true);
    QCOMPARE(m_session->takeCalls(), QStringList());
    publish(PresenterRoleState_Start, kPeer, false);
    QCOMPARE(m_session->takeCalls(), (QStringList{"sharing text 0", "uninit viewer"}));
    QVERIFY(!m_role->isViewerRunning());
    publish(PresenterRoleState_Start, kPeer, true);
    QCOMPARE(m_session->takeCalls(), (QStringList{"viewer 7", "sharing text 1"}));

    m_role->on_revokePresenterRole(true);
    QCOMPARE(takeSignals(), QStringList{"stopping"});
    QCOMPARE(m_session->takeCalls(), (QStringList{"uninit viewer", "end role", "post 5 to 7"}));
    confirm(PresenterRoleState_Stop);
    m_session->record->properties.screenShareActive = true;  // the other share is still running
    publish(PresenterRoleState_Reset, 0, true);
    QCOMPARE(m_role->state(), PresenterRoleState_Reset);
    QCOMPARE(takeSignals(), QStringList{"close stopping"});
    QTest::qWait(60);
    QCOMPARE(takeSignals(), QStringList());
    m_session->record->properties.screenShareActive = false;
    QTRY_VERIFY(m_signals.contains("can share"));
    QCOMPARE(takeSignals(), QStringList{"can share"});
    QTest::qWait(100);  // the tick and the stopping wait are over
    QCOMPARE(takeSignals(), QStringList());
    QCOMPARE(m_session->takeCalls(), QStringList());
  }

  // The other side's message as the record shows it, in each state.
  void recordMovesTheState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("peer");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("after");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("emitted");
    const QStringList none;
    QTest::newRow("declined") << 1 << 3 << kPeer << true << 3 << QStringList{"post 0 to 7"}
                              << QStringList{"close request", "rejected"};
    QTest::newRow("acceptance while idle") << 0 << 2 << kPeer << true << 0 << QStringList{"post 0 to 7"} << none;
    QTest::newRow("refusal while idle") << 0 << 3 << kPeer << true << 0 << QStringList{"post 0 to 7"} << none;
    QTest::newRow("stopped by the other side")
        << 4 << 5 << kPeer << true << 5 << QStringList{"uninit viewer", "end role", "post 0 to 7"}
        << QStringList{"close stopping"};
    QTest::newRow("peer left") << 4 << 4 << kPeer << false << 4
                               << QStringList{"uninit viewer", "end role", "post 0 to 7"}
                               << QStringList{"close request", "close stopping", "returned"};
    QTest::newRow("another participant asks this user") << 0 << 1 << 9 << true << 0 << none << none;
    QTest::newRow("another participant's answer") << 0 << 2 << 9 << true << 0 << QStringList{"post 0 to 9"} << none;
    QTest::newRow("another participant while the role is away") << 4 << 2 << 9 << true << 4 << none << none;
  }

  void recordMovesTheState() {
    QFETCH(int, state);
    QFETCH(int, kind);
    QFETCH(int, peer);
    QFETCH(bool, present);
    QFETCH(int, after);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, emitted);
    QCOMPARE(m_role->passPresenterRole(kPeerId), 2);
    confirm(PresenterRoleState(state));
    m_session->takeCalls();
    takeSignals();
    publish(kind, peer, false, present);
    QCOMPARE(int(m_role->state()), after);
    QCOMPARE(m_session->takeCalls(), calls);
    QCOMPARE(takeSignals(), emitted);
  }

  // The poll's request and a post run side by side: a record asked for
  // before the confirmation but delivered after it still shows this side's
  // earlier message. It must not undo the confirmed state: a revoke would
  // restart the viewer and fall back to "away", a withdrawn offer would
  // stay "requested" and block the next one.
  void recordOlderThanTheConfirmationIsPassedOver() {
    Timings::instance().presenterRoleShareTickMs = 5;
    handOver();
    const quint64 beforeStop = askForRecord();
    m_role->on_revokePresenterRole(true);
    confirm(PresenterRoleState_Stop);
    m_session->takeCalls();
    publish(PresenterRoleState_Start, kPeer, true, true, beforeStop);
    QCOMPARE(m_role->state(), PresenterRoleState_Stop);
    QCOMPARE(m_session->takeCalls(), QStringList());  // no viewer started again
    publish(PresenterRoleState_Reset, 0);
    QCOMPARE(m_role->state(), PresenterRoleState_Reset);
    QTRY_VERIFY(m_signals.contains("can share"));
    takeSignals();

    QCOMPARE(m_role->passPresenterRole(kPeerId), 2);
    confirm(PresenterRoleState_Request);
    const quint64 beforeCancel = askForRecord();
    m_role->presenterRoleRequestCancel();
    confirm(PresenterRoleState_Reset);
    publish(PresenterRoleState_Request, kPeer, false, true, beforeCancel);
    QCOMPARE(m_role->state(), PresenterRoleState_Reset);
    m_session->takeCalls();
    QCOMPARE(m_role->passPresenterRole(kPeerId), 2);
    QCOMPARE(m_session->takeCalls(), QStringList{"post 1 to 7"});
  }

  // The reset that follows a refusal returns nothing to the user; any
  // other confirmed reset does.
  void confirmedResetAfterRefusalIsQuiet() {
    QCOMPARE(m_role->passPresenterRole(kPeerId), 2);
    confirm(PresenterRoleState_Request);
    publish(PresenterRoleState_Reject);
    takeSignals();
    confirm(PresenterRoleState_Reset);
    QCOMPARE(takeSignals(), QStringList());
    QCOMPARE(m_role->passPresenterRole(kPeerId), 2);
    confirm(PresenterRoleState_Request);
    m_role->presenterRoleRequestCancel();
    confirm(PresenterRoleState_Reset);
    QCOMPARE(takeSignals(), (QStringList{"request", "close request", "returned"}));
  }

  void passWhileSharingOrEngaged() {
    m_session->sharing = true;
    QCOMPARE(m_role->passPresenterRole(kPeerId), 0);
    QCOMPARE(m_session->takeCalls(), QStringList());
    m_session->sharing = false;
    handOver();
    QCOMPARE(m_role->passPresenterRole("9"), 1);
    QCOMPARE(m_session->takeCalls(), QStringList());
    QCOMPARE(m_role->passPresenterRole(kPeerId), 2);  // the same participant: taken back
    QCOMPARE(m_session->takeCalls(), (QStringList{"uninit viewer", "end role", "post 5 to 7"}));
    QCOMPARE(takeSignals(), QStringList{"stopping"});
  }

  // While this user shares after an acceptance, the check keeps asking the
  // other side to stop; once the share is over it stops and closes the notice.
  void acceptCheckStopsWithItsReason() {
    QCOMPARE(m_role->passPresenterRole(kPeerId), 2);
    confirm(PresenterRoleState_Request);
    m_session->sharing = true;
    publish(PresenterRoleState_Accept);
    confirm(PresenterRoleState_Start);
    m_session->takeCalls();
    takeSignals();
    QTRY_VERIFY(m_session->calls.count("post 5 to 7") >= 2);
    m_session->sharing = false;
    QTRY_VERIFY(m_signals.contains("close accept"));
    QCOMPARE(takeSignals(), QStringList{"close accept"});
    const int posted = m_session->calls.size();
    QTest::qWait(80);
    QCOMPARE(m_session->calls.size(), posted);
    QCOMPARE(takeSignals(), QStringList());
  }

  // Without an answer to the STOP the stopping wait gives the role back;
  // the share tick waits at most 30 ticks for the other share to end.
  void unansweredStopAndEndlessShare() {
    handOver();
    m_session->record->properties.screenShareActive = true;
    m_role->on_revokePresenterRole(true);
    confirm(PresenterRoleState_Stop);
    QTRY_COMPARE(m_role->state(), PresenterRoleState_Reset);
    QCOMPARE(takeSignals(), (QStringList{"stopping", "close stopping"}));
    QTRY_VERIFY(m_signals.contains("can share"));
    QCOMPARE(takeSignals(), QStringList{"can share"});
  }

  void shareTickGivesUpOnThe31stTick() {
    handOver();
    Timings::instance().presenterRoleShareTickMs = 60000;  // the test ticks by hand
    m_role->on_revokePresenterRole(true);
    confirm(PresenterRoleState_Stop);
    publish(PresenterRoleState_Reset, 0, true);
    takeSignals();
    for (int tick = 1; tick <= 30; ++tick) m_role->on_startScreenShare();
    QCOMPARE(takeSignals(), QStringList());
    m_role->on_startScreenShare();
    QCOMPARE(takeSignals(), QStringList{"can share"});
  }

  void revokeWithoutShareNeverAllowsSharing() {
    handOver();
    m_role->on_revokePresenterRole(false);
    confirm(PresenterRoleState_Stop);
    publish(PresenterRoleState_Reset);
    QTest::qWait(100);
    QCOMPARE(takeSignals(), (QStringList{"stopping", "close stopping"}));
  }

  // Posts the service never confirms: the offer is given up and the
  // record counts again; a refused STOP ends the revoke with the role
  // still away, and no share starts.
  void unconfirmedPostsEndTheWait() {
    QCOMPARE(m_role->passPresenterRole(kPeerId), 2);
    confirm(PresenterRoleState_Request);
    publish(PresenterRoleState_Accept);  // START goes out and is never confirmed
    QVERIFY(m_role->isAwaitingConfirmation());
    takeSignals();
    QTRY_VERIFY(!m_role->isAwaitingConfirmation());
    QCOMPARE(m_role->state(), PresenterRoleState_Reset);
    QVERIFY(takeSignals().contains("close request"));
    m_session->takeCalls();
    publish(PresenterRoleState_Accept);  // the stale acceptance is reset
    QCOMPARE(m_session->takeCalls(), QStringList{"post 0 to 7"});
    confirm(PresenterRoleState_Reset);
    takeSignals();

    handOver();
    m_role->on_revokePresenterRole(true);  // the STOP is refused
    QTRY_VERIFY(m_signals.contains("close stopping"));
    QCOMPARE(takeSignals(), (QStringList{"stopping", "close stopping"}));
    QCOMPARE(m_role->state(), PresenterRoleState_Start);
    QTest::qWait(100);
    QCOMPARE(takeSignals(), QStringList());
    QCOMPARE(m_role->passPresenterRole(kPeerId), 2);  // and can be taken back again
    QCOMPARE(m_session->takeCalls().last(), QString("post 5 to 7"));
  }
};

QTEST_MAIN(TestPresenterRoleInterface)
#include "tst_presenterroleinterface.moc"
