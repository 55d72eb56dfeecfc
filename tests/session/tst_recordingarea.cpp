// The recording area alone: which request the server's confirmations make
// the recording's state, when requests cross.

#include <QSignalSpy>
#include <QTest>

#include "session/recordingarea.h"

// Plays short scripts of requests and server confirmations against a RecordingArea and checks the
// state it ends in. The area is built on null pointers, so the script alone supplies the answers,
// in whatever order a row lists them. Signals are counted apart from the state, since an answer
// can be passed on without changing it.
class RecordingAreaTest : public QObject {
  Q_OBJECT

 private slots:
  // Steps: start/stop ask, "start ok"/"stop ok" confirm, "failed" refuses,
  // "reset" begins a new meeting.
  void confirmationsTakeTheLastRequest_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("active");
    QTest::newRow("asked only") << QStringList{"start"} << false;
    QTest::newRow("started") << QStringList{"start", "start ok"} << true;
    QTest::newRow("started, stopped") << QStringList{"start", "start ok", "stop", "stop ok"} << false;
    // When "start ok" arrives the last request is already the stop, so the recording stays
    // inactive, although the started signal is still sent once.
    QTest::newRow("stop crosses the start") << QStringList{"start", "stop", "start ok"} << false;
    QTest::newRow("start crosses the stop") << QStringList{"start", "start ok", "stop", "start", "stop ok"} << true;
    // A failure drops the stop request and leaves the confirmed state, active, as it was.
    QTest::newRow("failed stop keeps it") << QStringList{"start", "start ok", "stop", "failed"} << true;
    QTest::newRow("new meeting") << QStringList{"start", "start ok", "reset"} << false;
    QTest::newRow("new meeting, late answer") << QStringList{"start", "reset", "start ok"} << false;
  }

  void confirmationsTakeTheLastRequest() {
    QFETCH(QStringList, steps);
    QFETCH(bool, active);
    RecordingArea area(nullptr, nullptr);
    QSignalSpy started(&area, &RecordingArea::sig_StartMeetingRecordingComplete);
    QSignalSpy stopped(&area, &RecordingArea::sig_StopMeetingRecordingComplete);
    QSignalSpy failed(&area, &RecordingArea::sig_RecordingAPIFailed);
    for (const QString &step : steps) {
      if (step == "start") area.startMeetingRecording();
      if (step == "stop") area.stopMeetingRecording();
      if (step == "start ok") area.OnComplete_StartMeetingRecording({});
      if (step == "stop ok") area.OnComplete_StopMeetingRecording({});
      if (step == "failed") area.OnRecordingAPIFailed({});
      if (step == "reset") area.reset();
    }
    QCOMPARE(area.isRecordingActive(), active);
    // Every confirmation must be signalled, even the late one after a reset that leaves the
    // recording inactive.
    QCOMPARE(started.count(), int(steps.count("start ok")));
    QCOMPARE(stopped.count(), int(steps.count("stop ok")));
    QCOMPARE(failed.count(), int(steps.count("failed")));
  }
};

QTEST_MAIN(RecordingAreaTest)
#include "tst_recordingarea.moc"
