// The computer-audio area alone, without a SIP wrapper: what the windows of
// a running video call hear of the audio call.

#include <QSignalSpy>
#include <QTest>

#include "session/computeraudioarea.h"

class ComputerAudioAreaTest : public QObject {
  Q_OBJECT

 private slots:
  // The last two columns are expected signal counts. The state changes with or without video, but
  // the signal goes out only while video is active: "failed" gives one failure signal with video
  // and none without, and eComputerAudioFailed both times.
  void videoCallHearsOfTheAudioCall_data() {
    QTest::addColumn<bool>("videoActive");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("reconnected");
    QTest::addColumn<int>("failedInVideo");
    QTest::newRow("connected in video") << true << "connected" << int(eComputerAudioConnected) << 1 << 0;
    QTest::newRow("connected without video") << false << "connected" << int(eComputerAudioConnected) << 0 << 0;
    QTest::newRow("failed in video") << true << "failed" << int(eComputerAudioFailed) << 0 << 1;
    QTest::newRow("failed without video") << false << "failed" << int(eComputerAudioFailed) << 0 << 0;
  }

  void videoCallHearsOfTheAudioCall() {
    QFETCH(bool, videoActive);
    QFETCH(QString, event);
    QFETCH(int, state);
    QFETCH(int, reconnected);
    QFETCH(int, failedInVideo);
    // The lambda answers whether a video call is running, so no real call is needed.
    ComputerAudioArea area(nullptr, [videoActive] { return videoActive; }, nullptr);
    QSignalSpy reconnectedSpy(&area, &ComputerAudioArea::sig_audioCallReconnected);
    QSignalSpy failedSpy(&area, &ComputerAudioArea::sig_audioCallFailedInVideoCall);
    if (event == "connected")
      area.on_callConnected();
    else
      area.changeAudioCallFailed();
    // Nothing serves events before these checks, so the state and both signals have to come from
    // within the call itself.
    QCOMPARE(int(area.getComputerAudioState()), state);
    QCOMPARE(reconnectedSpy.count(), reconnected);
    QCOMPARE(failedSpy.count(), failedInVideo);
  }

  // Without a wrapper the devices and the call stay neutral.
  void withoutWrapperNothingStarts() {
    ComputerAudioArea area(nullptr, [] { return false; }, nullptr);
    QSignalSpy icon(&area, &ComputerAudioArea::sig_updateAudioIcon);
    // Starting a call would normally show as a state change and an icon; here the state must stay
    // at eComputerAudioNoCall and the icon signal must stay silent, for the start as well as the
    // hang-up.
    area.startAudioCall(1, 2);
    area.hangupAudioCall();
    QCOMPARE(int(area.getComputerAudioState()), int(eComputerAudioNoCall));
    QCOMPARE(icon.count(), 0);
    QCOMPARE(area.getAudioDevCount(), 0);
  }
};

QTEST_MAIN(ComputerAudioAreaTest)
#include "tst_computeraudioarea.moc"
