// The presenter's remote-control state machine over a fake session: each
// row plays a script of the presenter's requests, the service's
// confirmations and the meeting records the viewer's answers show, and
// checks what the last step posted, opened and signalled, and the state.

#include <QtTest>

#include "fakeremotecontrolpeer.h"
#include "sharingwindows/remotecontrolinterface.h"
#include "shell/timings.h"

namespace {

// The rows write these ids as digits inside their step strings ("start 42", "record 2 7"), so a
// new value here also needs the rows changed.
constexpr int kSelf = 7;
constexpr int kViewer = 42;
constexpr int kOther = 43;
// How long a timer that should not act is watched.
constexpr int kQuietMs = 1000;

// Every signal of the machine, into the journal as "!name".
void journalSignals(RemoteControlInterface *machine, QStringList *journal) {
  using R = RemoteControlInterface;
  // The inner lambda takes no parameters, so one helper fits signals of differing signatures. It
  // keeps only the name pointer, which is fine for the string literals passed below.
  const auto note = [machine, journal](auto signal, const char *name) {
    QObject::connect(machine, signal, machine, [journal, name] { *journal << QString("!") + name; });
  };
  note(&R::sig_remoteControlRequestDialog, "requestDialog");
  note(&R::sig_remoteControlStopDialog, "stopDialog");
  note(&R::sig_remoteControlRejectDialog, "rejectDialog");
  note(&R::sig_remoteControlStoppingDialog, "stoppingDialog");
  note(&R::sig_closeRemoteControlProgressDialog, "closeProgress");
  note(&R::sig_closeRemoteControlRequestDialog, "closeRequest");
  note(&R::sig_closeRemoteControlAcceptDialog, "closeAccept");
  note(&R::sig_closeRemoteControlStoppingDialog, "closeStopping");
  note(&R::sig_displayAcceptToastMessage, "acceptToast");
  // Connected by hand because the row for the start of control also checks the name and address
  // the signal carries.
  QObject::connect(machine, &R::sig_remoteControlProgress, machine, [journal](QString name, QString address) {
    *journal << "!progress " + name + " | " + address;
  });
}

}  // namespace

// Each row runs on a new machine and a new fake peer. The peer's calls, the signals and the return
// values of RemoteControlStart all land in one journal, so a row checks their order relative to
// each other as well as their presence.
class TestRemoteControlInterface : public QObject {
  Q_OBJECT

  // One step of a script: "start <id>", "cancel", "confirm <kind>",
  // "record <kind> <peer>", "gone <id>" (left the participant list, the
  // record unchanged), "leave <id>" (left, the record reset), "esc", "end", "noshare",
  // "rolepassed", "tick" (the request timer), "stopping" (the stopping
  // timer), "unconfirmed" (the confirmation wait runs out).
  static void play(RemoteControlInterface &machine, FakeRemoteControlPeer *peer, QStringList *journal,
                   const QString &step) {
    const QStringList words = step.split(' ');
    const QString verb = words.first();
    if (verb == "start") {
      *journal << QString("= %1").arg(machine.RemoteControlStart(words.at(1)));
    } else if (verb == "cancel") {
      machine.RemoteControlRequestCancel();
    } else if (verb == "confirm") {
      // The confirmation is handed straight to the machine; a post on the fake peer does not bring
      // one. A script without this step therefore leaves the request unconfirmed.
      machine.on_remoteControlState(RemoteControlState(words.at(1).toInt()));
    } else if (verb == "record") {
      peer->setMessage(words.at(1).toInt(), words.at(2).toInt());
      machine.on_UpdateMeetingDetails(&peer->record);
    } else if (verb == "gone") {
      // Nothing is reported to the machine here. It meets the shorter list at the next record,
      // which is why "gone 42", "record 5 42" shows the departure and the stop in one step.
      peer->removeParticipant(words.at(1).toInt());
    } else if (verb == "leave") {
      // The participant goes before the update is delivered, so the machine sees the absence and
      // the reset record together.
      peer->removeParticipant(words.at(1).toInt());
      peer->setMessage(0, 0);
      machine.on_UpdateMeetingDetails(&peer->record);
    } else if (verb == "esc") {
      machine.on_getHotKeyPressed();
    } else if (verb == "end") {
      machine.on_endRemoteControl();
    } else if (verb == "noshare") {
      // Only the flag changes; the effect shows in a later step, when the machine next acts.
      peer->shareActive = false;
    } else if (verb == "rolepassed") {
      peer->rolePassed = true;
    } else if (verb == "tick" || verb == "stopping") {
      // Until the timer acted, or long enough to show that it stays quiet.
      QTest::qWaitFor([journal] { return !journal->isEmpty(); }, kQuietMs);
    } else if (verb == "unconfirmed") {
      // A failure here or in the last branch returns from play() only. The script runs on, but the
      // test function is already marked as failed.
      QVERIFY(QTest::qWaitFor([&machine] { return !machine.isAwaitingConfirmation(); }, kQuietMs * 5));
    } else {
      QFAIL(qPrintable("unknown step " + step));
    }
  }

 private slots:
  void initTestCase() {
    // The timers must stay well below kQuietMs, or a quiet "tick" would prove nothing. The
    // confirmation wait must end within the five seconds "unconfirmed" allows.
    Timings::instance().remoteControlRequestMs = 20;
    Timings::instance().remoteControlStoppingMs = 20;
    Timings::instance().remoteControlConfirmWaitMs = 300;
  }

  void script_data() {
    QTest::addColumn<QStringList>("steps");
    // The journal is cleared before each step, so this column holds the output of the final step
    // alone.
    QTest::addColumn<QStringList>("lastStep");
    QTest::addColumn<int>("state");

    // Each list extends the one before: offered ends in state 1, accepted in 2 and running in 4.
    // In running, "tick" has to precede "confirm 4", since the request timer is what posts 4.
    const QStringList offered = {"start 42", "confirm 1"};
    const QStringList accepted = offered + QStringList{"record 2 42"};
    const QStringList running = accepted + QStringList{"tick", "confirm 4"};
    const QStringList stopPosted = {"hide 1", "close controlled", "!closeProgress", "post 5 42"};

    QTest::newRow("no share: refused") << QStringList{"noshare", "start 42"} << QStringList{"= 0"} << 0;
    // The post comes before "= 2" because it happens inside the call. The state is still 0:
    // posting does not change it, the confirmation does.
    QTest::newRow("offer posts the request") << QStringList{"start 42"} << QStringList{"post 1 42", "= 2"} << 0;
    QTest::newRow("confirmed request shows the waiting prompt")
        << offered << QStringList{"!requestDialog"} << 1;
    QTest::newRow("an answer waits for the confirmation")
        << QStringList{"start 42", "record 2 42"} << QStringList{} << 0;
    // The same record was ignored in the row above. Once the wait has run out it is read again,
    // now in state 0, and answered with a stop.
    QTest::newRow("a refused post stops waiting after a while")
        << QStringList{"start 42", "unconfirmed", "record 2 42"} << stopPosted << 0;
    QTest::newRow("the viewer accepts")
        << accepted << QStringList{"!closeRequest", "!acceptToast"} << 2;
    QTest::newRow("control starts after the acceptance was shown")
        << accepted + QStringList{"tick"}
        << QStringList{"!closeAccept", "open controlled", "hide 0", "post 4 42", "!progress Viewer 42 | 10.0.0.42"}
        << 2;
    QTest::newRow("share ended before the start: stop, once")
        << accepted + QStringList{"noshare", "tick"} << stopPosted << 2;
    // The first tick's stop is cleared from the journal, so the second tick watches a full second
    // for a repeat.
    QTest::newRow("share ended before the start: the timer stays quiet")
        << accepted + QStringList{"noshare", "tick", "tick"} << QStringList{} << 2;
    QTest::newRow("the viewer declines")
        << offered + QStringList{"record 3 42"} << QStringList{"!closeRequest", "!rejectDialog", "post 0 42"} << 3;
    QTest::newRow("cancelling the offer")
        << offered + QStringList{"cancel"} << QStringList{"!closeRequest", "post 0 42"} << 1;
    // Without the cancel the timer would act after 20 ms, well inside the second watched here.
    QTest::newRow("cancelled after the acceptance: the request timer stops")
        << accepted + QStringList{"cancel", "confirm 0", "tick"} << QStringList{} << 0;
    QTest::newRow("the viewer stops")
        << running + QStringList{"record 5 42"}
        << QStringList{"!stoppingDialog", "close controlled", "!closeProgress", "!closeStopping", "hide 1",
                       "post 0 42"}
        << 5;
    QTest::newRow("Esc while running stops")
        << running + QStringList{"esc"} << QStringList{"!stoppingDialog"} + stopPosted << 4;
    QTest::newRow("Esc while not running does nothing") << offered + QStringList{"esc"} << QStringList{} << 1;
    // A second start for the viewer in control works as a stop, yet still returns 2; another
    // viewer gets 1 and nothing is posted.
    QTest::newRow("the same viewer again while running stops")
        << running + QStringList{"start 42"} << QStringList{"!stoppingDialog"} + stopPosted + QStringList{"= 2"}
        << 4;
    QTest::newRow("another viewer while busy") << running + QStringList{"start 43"} << QStringList{"= 1"} << 4;
    QTest::newRow("the same viewer while the offer waits")
        << offered + QStringList{"start 42"} << QStringList{"= 2"} << 1;
    QTest::newRow("the viewer's reset after the stop")
        << running + QStringList{"esc", "confirm 5", "record 0 42"} << QStringList{"!closeStopping"} << 0;
    QTest::newRow("the stopping notice gives up, the state stays")
        << running + QStringList{"esc", "confirm 5", "stopping"} << QStringList{"!closeStopping"} << 5;
    QTest::newRow("a reset while not stopping changes nothing")
        << running + QStringList{"record 0 42"} << QStringList{} << 4;
    // Unlike the row above, the reset comes with the viewer missing from the list, and that
    // triggers the clean-up. The state stays 4 because the posted 0 is not confirmed.
    QTest::newRow("the viewer leaves while in control")
        << running + QStringList{"leave 42"}
        << QStringList{"!closeProgress", "!closeRequest", "!closeStopping", "close controlled", "hide 1", "post 0 42",
                       "!stopDialog"}
        << 4;
    // The viewer's last message is still acted on once the viewer is gone.
    QTest::newRow("the viewer stops and leaves at once")
        << running + QStringList{"gone 42", "record 5 42"}
        << QStringList{"!closeProgress", "!closeRequest", "!closeStopping", "close controlled", "hide 1", "post 0 42",
                       "!stopDialog", "!stoppingDialog", "close controlled", "!closeProgress", "!closeStopping",
                       "hide 1", "post 0 42"}
        << 5;
    QTest::newRow("idle: an answer from someone who left is reset")
        << QStringList{"gone 43", "record 2 43"} << QStringList{"post 0 43"} << 0;
    QTest::newRow("the share ends while the offer waits")
        << offered + QStringList{"end"}
        << QStringList{"!closeStopping", "!closeRequest", "!closeProgress"} + stopPosted << 1;
    QTest::newRow("idle: another exchange's acceptance is stopped")
        << QStringList{"record 2 43"} << QStringList{"post 0 43"} << 0;
    // The earlier start for 42 makes the difference: this acceptance gets the full stop with 5,
    // while one from 43 gets only a posted 0.
    QTest::newRow("idle: an answer for the offered viewer is stopped")
        << QStringList{"start 42", "confirm 0", "record 2 42"} << stopPosted << 0;
    QTest::newRow("idle, not sharing: another exchange is left alone")
        << QStringList{"noshare", "record 2 43"} << QStringList{} << 0;
    QTest::newRow("idle: another exchange's request is left alone")
        << QStringList{"record 1 43"} << QStringList{} << 0;
    QTest::newRow("a message to this user as the viewer is left alone")
        << QStringList{"record 2 7"} << QStringList{} << 0;
    QTest::newRow("role passed on: records are not read")
        << offered + QStringList{"rolepassed", "record 2 42"} << QStringList{} << 1;
  }

  void script() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, lastStep);
    QFETCH(int, state);
    QStringList journal;
    // The machine takes ownership on the next line; the raw pointer is kept to drive the fake and
    // is valid as long as the machine lives. The journal is declared first so that it outlives
    // both.
    auto *peer = new FakeRemoteControlPeer(&journal, kSelf, {kSelf, kViewer, kOther});
    RemoteControlInterface machine{std::unique_ptr<RemoteControlPeer>(peer)};
    journalSignals(&machine, &journal);
    for (const QString &step : steps) {
      journal.clear();
      play(machine, peer, &journal, step);
    }
    QCOMPARE(journal, lastStep);
    QCOMPARE(int(machine.state()), state);
  }
};

QTEST_MAIN(TestRemoteControlInterface)
#include "tst_remotecontrolinterface.moc"
