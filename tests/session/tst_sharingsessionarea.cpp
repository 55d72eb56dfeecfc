// The sharing session area alone: a failed session start reaches the
// windows, and the presenter role decides whether a share may start.

#include <QSignalSpy>
#include <QTest>

#include "session/sharingsessionarea.h"

class SharingSessionAreaTest : public QObject {
  Q_OBJECT

 private slots:
  void sessionStartAnswers_data() {
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("failures");
    QTest::newRow("refused") << false << 1;
    QTest::newRow("opened") << true << 0;
  }

  // Only a refusal is reported at once; an opened session waits for the
  // capture's own start.
  void sessionStartAnswers() {
    QFETCH(bool, success);
    QFETCH(int, failures);
    const QMap<QString, QString> tokens;
    SharingSessionArea area(nullptr, nullptr, &tokens, nullptr);
    QSignalSpy started(&area, &SharingSessionArea::sig_sessionStarted);
    area.OnComplete_StartSession(success, "session-token");
    QCOMPARE(started.count(), failures);
    if (failures) QCOMPARE(started.at(0).at(0).toBool(), false);
  }

  // Passing the presenter role on holds for the meeting; a new one clears it.
  void presenterRoleLastsTheMeeting() {
    const QMap<QString, QString> tokens;
    SharingSessionArea area(nullptr, nullptr, &tokens, nullptr);
    QVERIFY(!area.isPresenterRolePassed());
    area.setPresenterRolePassed(true);
    area.screenShareStart();
    area.screenShareStop(true);
    area.OnComplete_EndSession(false);
    QVERIFY(area.isPresenterRolePassed());
    area.reset();
    QVERIFY(!area.isPresenterRolePassed());
    QCOMPARE(area.remotePresenterControlState(), eRemotePresenterIdle);
  }
};

QTEST_MAIN(SharingSessionAreaTest)
#include "tst_sharingsessionarea.moc"
