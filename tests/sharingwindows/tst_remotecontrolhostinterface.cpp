// The viewer's remote-control state machine over a fake session: each row
// plays the presenter's messages as meeting records and the user's answers,
// and checks what the last step posted, opened and signalled, and the state.

#include <QtTest>

#include "fakeremotecontrolpeer.h"
#include "sharingwindows/remotecontrolhostinterface.h"
#include "shell/timings.h"

namespace {

// The participant id that counts as this user. Records naming another id, such as 43 or 0 in the
// rows below, are messages that do not concern this user.
constexpr int kSelf = 7;
constexpr int kPresenter = 42;

// Writes the machine's signals into the same list the fake peer writes its calls to, so a row can
// check the order between the two. The "!" marks an entry as a signal. The machine is also the
// connection's context object, so the journal has to outlive it.
void journalSignals(RemoteControlHostInterface *machine, QStringList *journal) {
  using H = RemoteControlHostInterface;
  const auto note = [machine, journal](auto signal, const char *name) {
    QObject::connect(machine, signal, machine, [journal, name] { *journal << QString("!") + name; });
  };
  note(&H::sig_displayRemoteControlSelection, "selection");
  note(&H::sig_displayRemoteControlStarts, "starts");
  note(&H::sig_displayRemoteControlStop, "stop");
  note(&H::sig_displayRemoteControlCancel, "cancel");
  note(&H::sig_destroyConfirmationDialog, "tick");
}

}  // namespace

// Each row of script_data runs on a new machine and peer. Only the journal of the last step is
// compared, so earlier steps just bring the machine into the state under test.
class TestRemoteControlHostInterface : public QObject {
  Q_OBJECT

  // Steps: "record <kind> <peer>", "accept", "decline", "leave" (this user
  // is gone from the participant list), "wait" (a few start-timer periods),
  // "noticed" (the user confirmed the start notice).
  static void play(RemoteControlHostInterface &machine, FakeRemoteControlPeer *peer, const QString &step) {
    const QStringList words = step.split(' ');
    if (words.first() == "record") {
      peer->setMessage(words.at(1).toInt(), words.at(2).toInt());
      machine.on_UpdateMeetingDetails(&peer->record);
    } else if (step == "accept" || step == "decline") {
      machine.answerOffer(step == "accept");
    } else if (step == "leave") {
      // Changing the list alone does nothing; the machine learns of it from the record delivered
      // on the next line.
      peer->removeParticipant(kSelf);
      machine.on_UpdateMeetingDetails(&peer->record);
    } else if (step == "wait") {
      // With the 20 ms set in initTestCase this waits 70 ms, long enough for a timer still running
      // to show up as "!tick".
      QTest::qWait(Timings::instance().remoteControlStartNoticeMs * 3 + 10);
    } else if (step == "noticed") {
      machine.stopRemoteStartTimer();
    } else {
      // QFAIL returns from play only. The row is marked as failed, but script still goes on with
      // its remaining steps.
      QFAIL(qPrintable("unknown step " + step));
    }
  }

 private slots:
  void initTestCase() { Timings::instance().remoteControlStartNoticeMs = 20; }

  void script_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("lastStep");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("idText");

    // The lists build on each other: controlling is "record 1 7", "accept", "record 2 7", "record
    // 4 7", which ends in state 4.
    const QStringList offered = {"record 1 7"};
    const QStringList accepted = offered + QStringList{"accept", "record 2 7"};
    const QStringList controlling = accepted + QStringList{"record 4 7"};

    QTest::newRow("an offer asks the user") << offered << QStringList{"!selection"} << 1 << "7";
    QTest::newRow("an offer to someone else") << QStringList{"record 1 43"} << QStringList{} << 0 << "";
    // State 2 is reached by the answer itself, before any record shows the acceptance.
    QTest::newRow("accepting posts the acceptance")
        << offered + QStringList{"accept"} << QStringList{"post 2 7"} << 2 << "7";
    QTest::newRow("declining posts the refusal")
        << offered + QStringList{"decline"} << QStringList{"post 3 7"} << 3 << "7";
    QTest::newRow("the start opens the channel")
        << controlling << QStringList{"open controlling", "!starts"} << 4 << "7";
    QTest::newRow("a start without acceptance is ignored")
        << offered + QStringList{"record 4 7"} << QStringList{} << 1 << "7";
    // The journal is cleared before "wait", so the empty list says that no tick came after the
    // notice was confirmed.
    QTest::newRow("a noticed start is quiet")
        << controlling + QStringList{"noticed", "wait"} << QStringList{} << 4 << "7";
    QTest::newRow("a reset ends control")
        << controlling + QStringList{"record 0 7"} << QStringList{"close controlling", "!stop"} << 0 << "";
    QTest::newRow("the presenter stops control")
        << controlling + QStringList{"record 5 7"} << QStringList{"close controlling", "post 0 7", "!stop"} << 0
        << "";
    // The same message as in the row above, but from state 2 instead of 4, so the signal is
    // "!cancel" and not "!stop".
    QTest::newRow("the presenter withdraws an accepted offer")
        << accepted + QStringList{"record 5 7"} << QStringList{"close controlling", "post 0 7", "!cancel"} << 0
        << "";
    // Answered as every reset of this side, with participantIdText: empty
    // while nothing concerns this user.
    QTest::newRow("a stop while idle is answered with a reset")
        << QStringList{"record 5 7"} << QStringList{"post 0 "} << 0 << "";
    QTest::newRow("the offer moves on to someone else")
        << offered + QStringList{"record 1 43"} << QStringList{"!cancel"} << 0 << "";
    // Kind 0 again, but for peer 0 instead of 7: this gives "!cancel" where "record 0 7" gives
    // "!stop".
    QTest::newRow("control moves on to someone else: the channel closes")
        << controlling + QStringList{"record 0 0"} << QStringList{"close controlling", "!cancel"} << 0 << "";
    // After a refusal the state is 3, and the change of peer raises no "!cancel" as it does from
    // state 1.
    QTest::newRow("an answered offer moves on quietly")
        << offered + QStringList{"decline", "record 0 0"} << QStringList{} << 0 << "";
    // Here the reset is posted before the channel closes, no signal follows, and participantIdText
    // keeps "7" although the state is 0.
    QTest::newRow("this user left the meeting while in control")
        << controlling + QStringList{"leave"} << QStringList{"post 0 7", "close controlling"} << 0 << "7";
  }

  void script() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, lastStep);
    QFETCH(int, state);
    QFETCH(QString, idText);
    QStringList journal;
    // The machine takes ownership on the next line; the raw pointer stays usable for play only
    // while the machine lives. The journal is declared first so that it is destroyed last.
    auto *peer = new FakeRemoteControlPeer(&journal, kSelf, {kSelf, kPresenter});
    RemoteControlHostInterface machine{std::unique_ptr<RemoteControlPeer>(peer)};
    journalSignals(&machine, &journal);
    for (const QString &step : steps) {
      journal.clear();
      play(machine, peer, step);
    }
    QCOMPARE(journal, lastStep);
    QCOMPARE(machine.state(), state);
    QCOMPARE(machine.participantIdText, idText);
  }

  // The start notice's timer repeats until the user confirmed the notice.
  void startNoticeTicksUntilNoticed() {
    QStringList journal;
    auto *peer = new FakeRemoteControlPeer(&journal, kSelf, {kSelf, kPresenter});
    RemoteControlHostInterface machine{std::unique_ptr<RemoteControlPeer>(peer)};
    QSignalSpy ticks(&machine, &RemoteControlHostInterface::sig_destroyConfirmationDialog);
    for (const char *step : {"record 1 7", "accept", "record 2 7", "record 4 7"}) play(machine, peer, step);
    // Two ticks are needed to show that the timer repeats; a single-shot timer would stop at one.
    QTRY_VERIFY(ticks.count() >= 2);
    machine.stopRemoteStartTimer();
    // Drops the ticks counted before the stop, so the 80 ms wait below counts only later ones.
    ticks.clear();
    QTest::qWait(Timings::instance().remoteControlStartNoticeMs * 4);
    QCOMPARE(ticks.count(), 0);
  }
};

QTEST_MAIN(TestRemoteControlHostInterface)
#include "tst_remotecontrolhostinterface.moc"
