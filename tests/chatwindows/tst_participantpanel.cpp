// The participant list of the chat panel through a long meeting of the
// simulated service's attendees, who join on the web or by phone, dial in
// beside the web, hang up, leave and come back: after every meeting record
// each person present is listed once, and the list counts as many people as
// the record holds.

#include <QSet>
#include <QtTest>

#include <memory>

#include "chatwindows/chatdialog.h"
#include "controllertesting.h"
#include "session/plixconference.h"
#include "shell/timings.h"

using namespace ControllerTesting;

namespace {

const int kWaitMs = 15000;

QString toText(const QList<int> &rows) {
  QStringList texts;
  for (int row : rows) texts << QString::number(row);
  return texts.join(' ');
}

}  // namespace

class ParticipantPanelTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  std::unique_ptr<ChatDialog> m_panel;
  int m_records = 0;
  QSet<QString> m_seenKinds;
  QStringList m_faults;

  // Runs after the panel applied the record (connected after it).
  void check(pConferenceInfo record) {
    if (!record) return;
    ++m_records;
    const ParticipantListModel *model = m_panel->participants();
    QStringList names;
    QList<int> allRows;
    for (int row = 0; row < model->rowCount(); ++row) {
      const Conf_Meeting_Participant p = model->getParticipantAt(row);
      if (p.meetingParticipantID == 0) {  // "All Participants"
        allRows << row;
        continue;
      }
      names << p.participantName;
      m_seenKinds << QString::number(p.participantType);
    }
    // One "All Participants" row, below the host's or at the top.
    const int allPlace = model->rowCount() > 0 && ParticipantRole::isHost(model->getParticipantAt(0)) ? 1 : 0;
    if (allRows != QList<int>{allPlace})
      m_faults << QString("All Participants at rows %1 of %2").arg(toText(allRows)).arg(model->rowCount());
    const QSet<QString> present = peoplePresent(*record);
    const QString listed = names.join(", ");
    if (QSet<QString>(names.begin(), names.end()).size() != names.size())
      m_faults << "listed twice: " + listed;
    if (names.size() != present.size())
      m_faults << QString("%1 listed (%2), %3 present").arg(names.size()).arg(listed).arg(present.size());
    if (PlixConference::getInstance()->participantCount != present.size())
      m_faults << QString("count %1, %2 present").arg(PlixConference::getInstance()->participantCount).arg(present.size());
  }

 private slots:
  void initTestCase() {
    QVERIFY(prepare(m_control));
    m_control.qvstub_reset();
    enterMeeting();
    QSignalSpy chatUp(PlixConference::getInstance(), &PlixConference::sig_chatInitCompleted);
    m_panel = std::make_unique<ChatDialog>(nullptr);
    QVERIFY(chatUp.wait(kWaitMs));
    connect(PlixConference::getInstance(), &PlixConference::sig_updateMeetingDetails, this,
            &ParticipantPanelTest::check);
  }

  void cleanupTestCase() {
    // The records that come while leaving find no panel to check.
    disconnect(PlixConference::getInstance(), &PlixConference::sig_updateMeetingDetails, this,
               &ParticipantPanelTest::check);
    m_panel.reset();
    m_control.qvstub_setMeetingHost(kDemoMeetingId, "demo@plix.example");  // ends the meeting as its host
    leaveMeeting();
  }

  // A few hundred steps of the attendees: a long meeting.
  void everyPersonListedOnce() {
    for (int step = 0; step < 200; ++step) {
      m_control.qvstub_simulationStep();
      const int records = m_records;
      QTRY_VERIFY_WITH_TIMEOUT(m_records >= records + 2, kWaitMs);
      QVERIFY2(m_faults.isEmpty(), qPrintable(QString("step %1: %2").arg(step).arg(m_faults.join("; "))));
    }
    // Web rows, phone-only rows and rows present both ways were all met.
    QCOMPARE(m_seenKinds, (QSet<QString>{"0", "1", "2"}));
  }

  // The meeting's host is an account whose program is away: the simulated
  // host joins after the others, leaves and comes back, and the list keeps
  // its one "All Participants" row and its count all along.
  void hostLeavesAndComesBack() {
    QVERIFY(m_control.qvstub_setMeetingHost(kDemoMeetingId, "guest@plix.example"));
    // The host's comings and goings, as the records show them, from before
    // the first step (which may already bring the host in).
    QStringList host{"away"};
    QVERIFY(!peoplePresent(*PlixConference::getInstance()->getConferenceInfo()).contains("Gale Guest"));
    for (int step = 0; step < 400 && host.count("in") < 2; ++step) {
      m_control.qvstub_simulationStep();
      const int records = m_records;
      QTRY_VERIFY_WITH_TIMEOUT(m_records >= records + 2, kWaitMs);
      QVERIFY2(m_faults.isEmpty(), qPrintable(QString("step %1: %2").arg(step).arg(m_faults.join("; "))));
      const bool in = peoplePresent(*PlixConference::getInstance()->getConferenceInfo()).contains("Gale Guest");
      if (host.last() != (in ? "in" : "away")) host << (in ? "in" : "away");
    }
    QVERIFY(m_control.qvstub_setMeetingHost(kDemoMeetingId, "demo@plix.example"));
    QCOMPARE(host.mid(0, 4), (QStringList{"away", "in", "away", "in"}));
  }
};

QTEST_MAIN(ParticipantPanelTest)
#include "tst_participantpanel.moc"
