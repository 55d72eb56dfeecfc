// The participants area alone: which of the server's answers to the
// participant actions reach the windows.

#include <QSignalSpy>
#include <QTest>

#include "session/participantsarea.h"

// Calls the area's completion handlers directly with a made-up ServerResponse and counts the
// signals that come out, so no server or engine takes part. The data rows name a handler and an
// HTTP status, and one function runs them all through a fresh area. A last function checks an area
// built on null pointers when it is asked to act.
class ParticipantsAreaTest : public QObject {
  Q_OBJECT

 private slots:
  // QSignalSpy stores arguments as QVariant, so an enum must be known to the meta-type system
  // before a spy can record it.
  void initTestCase() { qRegisterMetaType<AudioConferencing::eAudioConferencingIcon>(); }

  // Only an accepted answer (HTTP 200 or 204) is reported; hand answers are
  // logged only.
  void acceptedAnswersAreReported_data() {
    QTest::addColumn<QString>("completion");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("muted");
    QTest::addColumn<int>("hungUp");
    QTest::newRow("mute, 200") << "mute" << 200 << 1 << 0;
    QTest::newRow("mute, 204") << "mute" << 204 << 1 << 0;
    QTest::newRow("mute, 500") << "mute" << 500 << 0 << 0;
    QTest::newRow("mute, no answer") << "mute" << 0 << 0 << 0;
    QTest::newRow("hang-up, 200") << "hang up" << 200 << 0 << 1;
    QTest::newRow("hang-up, 404") << "hang up" << 404 << 0 << 0;
    QTest::newRow("lower hands, 200") << "lower hands" << 200 << 0 << 0;
  }

  void acceptedAnswersAreReported() {
    QFETCH(QString, completion);
    QFETCH(int, httpStatus);
    QFETCH(int, muted);
    QFETCH(int, hungUp);
    ParticipantsArea area(nullptr, nullptr);
    QSignalSpy muteSpy(&area, &ParticipantsArea::sig_muteUnmuteComplete);
    QSignalSpy hangUpSpy(&area, &ParticipantsArea::sig_hangupConfParticipantComplete);
    QSignalSpy iconSpy(&area, &ParticipantsArea::sig_updateAudioIcon);
    ServerResponse response;
    response.httpStatus = httpStatus;
    // A new row must spell one of these three names exactly, because any other text calls no
    // handler and leaves the counts at zero.
    if (completion == "mute") area.OnComplete_MuteUnmute(response);
    if (completion == "hang up") area.OnComplete_HangUpParticipant(response);
    if (completion == "lower hands") area.OnComplete_LowerAllHands(response);
    // Both counts are exact: "mute, 204" expects 1 and 0, so a mute answer must not raise the
    // hang-up signal either.
    QCOMPARE(muteSpy.count(), muted);
    QCOMPARE(hangUpSpy.count(), hungUp);
    QCOMPARE(iconSpy.count(), 0);
  }

  // Without the operations object nothing is asked and leaving is refused.
  void withoutOperations() {
    ParticipantsArea area(nullptr, nullptr);
    QSignalSpy iconSpy(&area, &ParticipantsArea::sig_updateAudioIcon);
    QVERIFY(!area.removeUser());
    area.muteUnmute("3", false, eMuteOneParticipant);
    area.hangUpParticipant("3");
    QCOMPARE(iconSpy.count(), 0);
  }
};

QTEST_MAIN(ParticipantsAreaTest)
#include "tst_participantsarea.moc"
