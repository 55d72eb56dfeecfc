// The participant list built from meeting records: who is merged into one
// row, who is listed at all, the joins, leaves and state changes the panel
// and the video window are told about, and the "All Participants" row.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "chat/chatconversations.h"
#include "chat/participantroster.h"

namespace {

// Builds a participant who has joined, and each test then changes only the fields it is about. The
// default PIN of -1 counts as no PIN, so two entries made without one are not merged on that
// ground.
ParticipantInfo entry(int id, const std::string &role, const std::string &first, int pin = -1) {
  ParticipantInfo p;
  p.participantId = id;
  p.role = role;
  p.user.firstName = first;
  p.attendeePin = pin;
  // Kind 2 keeps a phone entry listed even when the record restricts kinds; kindRestriction sets 1
  // to get the opposite.
  p.kind = 2;
  p.flags.joined = true;
  return p;
}

// Builds one polled record. The phone entries go into both the complete list and the changed list,
// so a test about the changed-entries mode passes status 16 and then overwrites the list that
// should differ.
ConferenceInfo record(std::list<ParticipantInfo> web, std::list<ParticipantInfo> phone = {}, int status = 1) {
  ConferenceInfo r;
  r.response.status = status;
  r.webParticipants = std::move(web);
  r.conferenceParticipants = phone;
  r.changedConferenceParticipants = phone;
  // Worked out once, from the list as it is here: record({host}) says no audio conference is
  // running, and replacing conferenceParticipants afterwards does not change the state.
  r.conferenceState = !r.conferenceParticipants.empty();
  return r;
}

// Flattens the model to "name:type" in row order, so one comparison checks names, order and
// merging. In the expected lists 2 is a web and phone row in one, 1 a phone-only row, and 0 a
// web-only row or "All Participants".
QStringList rows(const ParticipantListModel &model) {
  QStringList names;
  for (int row = 0; row < model.rowCount(); ++row) {
    const Conf_Meeting_Participant p = model.getParticipantAt(row);
    names << QString("%1:%2").arg(p.participantName).arg(p.participantType);
  }
  return names;
}

}  // namespace

// Each test feeds hand-made meeting records to a fresh roster through apply(), then checks the
// rows the roster left in the model and the signals it sent. The roster keeps its state from one
// record to the next, so the order of the apply() calls within a test is part of what is tested.
class ParticipantRosterTest : public QObject {
  Q_OBJECT

  ParticipantListModel *m_model = nullptr;
  ParticipantRoster *m_roster = nullptr;
  // Watches the model's own signals and fails the running test when an insert, removal or change
  // breaks the item model rules, even if the final rows look right.
  QAbstractItemModelTester *m_tester = nullptr;
  // What the roster is told besides the record. The values stay until changed, so a test sets a
  // field just before the apply() it should affect.
  ParticipantRoster::Facts m_facts;

  // Stores the record first and hands the roster a pointer to the stored copy, since the parameter
  // itself is gone when this returns.
  void apply(ConferenceInfo r) {
    m_records.push_back(r);
    m_roster->update(&m_records.back(), m_facts);
  }
  // A list and not a vector: adding a record never moves the earlier ones, so a pointer given to
  // the roster stays good for the whole test.
  std::list<ConferenceInfo> m_records;

  // Applies a record listing the people a step names: "Hana" is the host,
  // "Hana'" the host back under a new id, a trailing "-" marks a departure
  // the record still shows. Returns how many are present.
  int applyStep(const QString &step) {
    // "Hana" and "Hana'" differ only by id, which is how a host who comes back looks in a record.
    // "Me" has the id that init() sets as the own participant.
    const QMap<QString, int> ids{{"Hana", 5}, {"Hana'", 6}, {"Me", 10}, {"Ann", 11}, {"Bob", 12}};
    std::list<ParticipantInfo> web;
    int present = 0;
    for (QString token : step.split(' ')) {
      const bool left = token.endsWith('-');
      // The dash has to go before the id lookup. "Hana'-" becomes "Hana'", id 6, marked as left;
      // with the dash still on, the lookup would give 0.
      if (left) token.chop(1);
      present += left ? 0 : 1;
      const QString name = token.startsWith("Hana") ? "Hana" : token;
      ParticipantInfo p = entry(ids.value(token), name == "Hana" ? "Host" : "Attendee", name.toStdString());
      // The leave time alone marks the departure here; the joined flag from entry() stays set.
      if (left) p.leaveTime = "2026-12-17T09:00:00.000";
      web.push_back(p);
    }
    apply(record(web));
    return present;
  }

  // The rows that carry a mark: "name:b" for the unread bubble, "name:t"
  // for the typing mark.
  QStringList marks() const {
    // Marks come out in row order, the bubble before the typing mark, so callers can compare
    // against a fixed list.
    QStringList marked;
    for (int row = 0; row < m_model->rowCount(); ++row) {
      const Conf_Meeting_Participant p = m_model->getParticipantAt(row);
      const QString name = p.participantName == "All Participants" ? "All" : p.participantName;
      if (p.showMsgBubble) marked << name + ":b";
      if (p.isTyping) marked << name + ":t";
    }
    return marked;
  }

 private slots:
  // Qt Test runs this before every test function and again for every data row, so no rows, facts
  // or records carry over from one case to the next.
  void init() {
    m_model = new ParticipantListModel();
    // Attached while the model is still empty and before the roster exists, so it sees every
    // change the roster makes.
    m_tester = new QAbstractItemModelTester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_roster = new ParticipantRoster(m_model);
    m_facts = ParticipantRoster::Facts();
    // Tests that give the host id 10 make the host the local user as well.
    m_facts.selfParticipantId = 10;
    m_records.clear();
  }

  void cleanup() {
    // The roster and the tester both work on the model, so the model is deleted last.
    delete m_roster;
    delete m_tester;
    delete m_model;
  }

  void listedRoles_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("listed");
    // The mixed spellings, such as "attendee" and "WEBCASTATTENDEE", show that the case of a role
    // does not matter.
    for (const char *role : {"Host", "attendee", "MobileAttendee", "WEBCASTATTENDEE", "ConferenceHost"})
      QTest::newRow(role) << role << true;
    for (const char *role : {"ScreenRecorder", "remotepresenter", "MCU", "Guest", ""})
      QTest::newRow(role) << role << false;
  }

  void listedRoles() {
    QFETCH(QString, role);
    QFETCH(bool, listed);
    QCOMPARE(ParticipantRoster::isListedRole(role), listed);
  }

  // Host first, "All Participants" second, the others in order of arrival;
  // the web host and the phone host are one person whatever their PINs.
  void mergeAndOrder() {
    ParticipantInfo host = entry(10, "Host", "Hana", 111);
    // Ann shares PIN 222 with phone entry 502, which has no name. They become one row of type 2
    // that keeps the web name.
    ParticipantInfo ann = entry(11, "Attendee", "Ann", 222);
    ParticipantInfo phoneHost = entry(501, "ConferenceHost", "Hana", 999);
    ParticipantInfo annPhone = entry(502, "ConferenceAttendee", "", 222);
    // With neither a name nor a PIN the caller cannot be matched to anyone, so he gets his own
    // phone row, shown under his number.
    ParticipantInfo caller = entry(503, "ConferenceAttendee", "", -1);
    caller.user.mobile = "+1 555 0199";
    // An entry flagged as linked audio gets no row, although its role and name would otherwise do.
    ParticipantInfo linked = entry(504, "ConferenceAttendee", "Linked", -1);
    linked.flags.linkedAudio = true;
    ParticipantInfo recorder = entry(12, "screenrecorder", "Rec");
    // Ann comes before the host in the record, so the host's place at the top is the roster's
    // doing and not the input order.
    apply(record({ann, host, recorder}, {phoneHost, annPhone, caller, linked}));
    QCOMPARE(rows(*m_model), (QStringList{"Hana:2", "All Participants:0", "Ann:2", "+1 555 0199:1"}));
    QCOMPARE(m_roster->hostParticipantName(), QString("Hana"));
    // Three people: Hana, Ann and the caller. The "All Participants" row is not counted.
    QCOMPARE(m_roster->participantCount(), 3);
    QVERIFY(m_roster->isConferenceRunning());
  }

  // Whatever order the host and the others come and go in, the list holds
  // one "All Participants" row, right below the host or at the top while
  // the host is away, and counts the people present (steps as applyStep
  // reads them).
  void oneAllParticipantsRow_data() {
    // The two columns run in parallel, one expected list for each step, so they must have the same
    // length.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("host leaves and comes back")
        << QStringList{"Hana Me Ann", "Hana- Me Ann", "Me Ann", "Hana' Me Ann", "Hana' Me Ann"}
        << QStringList{"Hana All Me Ann", "All Me Ann", "All Me Ann", "Hana All Me Ann", "Hana All Me Ann"};
    QTest::newRow("host joins after others")
        << QStringList{"Me", "Me Ann", "Hana Me Ann", "Hana Me Ann Bob"}
        << QStringList{"All Me", "All Me Ann", "Hana All Me Ann", "Hana All Me Ann Bob"};
    // The old and the new host id stand in one record, in both orders. "Hana- Hana' Me" must give
    // a single host row and a count of 2.
    QTest::newRow("host back while the departure is listed")
        << QStringList{"Hana Me", "Hana- Hana' Me", "Hana' Hana- Me Ann", "Hana' Me Ann"}
        << QStringList{"Hana All Me", "Hana All Me", "Hana All Me Ann", "Hana All Me Ann"};
    // After "Hana-" nobody is present, yet the "All Participants" row stays, with a count of 0.
    QTest::newRow("host alone, leaves, others come, host back")
        << QStringList{"Hana", "Hana-", "Ann", "Hana' Ann", "Hana'- Ann", "Ann"}
        << QStringList{"Hana All", "All", "All Ann", "Hana All Ann", "All Ann", "All Ann"};
  }

  void oneAllParticipantsRow() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    // All steps run on the same roster, so each result depends on the rows left by the step
    // before.
    for (int step = 0; step < steps.size(); ++step) {
      const int present = applyStep(steps.at(step));
      QStringList names;
      for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString name = m_model->getParticipantAt(row).participantName;
        names << (name == "All Participants" ? "All" : name);
      }
      const QString where = QString("step %1 (%2)").arg(step).arg(steps.at(step));
      QVERIFY2(names.join(' ') == expected.at(step), qPrintable(where + ": " + names.join(' ')));
      QVERIFY2(m_roster->participantCount() == present, qPrintable(where));
    }
  }

  // The chat marks the public conversation on the "All Participants" row
  // wherever that row is, with the host present, away or back; clearing it
  // leaves Ann's private marks alone.
  void publicMarksOnTheAllParticipantsRow_data() {
    // Every step has to include Ann, because the test expects her marks after each one.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("host never there") << QStringList{"Me Ann", "Me Ann Bob"};
    QTest::newRow("host joins after others") << QStringList{"Me Ann", "Hana Me Ann"};
    QTest::newRow("host leaves and comes back") << QStringList{"Hana Me Ann", "Hana- Me Ann", "Me Ann", "Hana' Me Ann"};
    QTest::newRow("only Ann while the host is away") << QStringList{"Hana Ann", "Ann"};
  }

  void publicMarksOnTheAllParticipantsRow() {
    QFETCH(QStringList, steps);
    // The chat and the roster share one model: the roster builds the rows, the chat marks them.
    // The lambda returns the same own id that init() puts into the facts.
    ChatConversations chat(nullptr, m_model, [] { return 10; });
    for (const QString &step : steps) {
      applyStep(step);
      const QString where = "step " + step;
      // Id 11 is Ann's private conversation and 0 the public one. Both are marked before 0 is
      // cleared, so a clear that hit the wrong row would show.
      chat.setParticipantMsgBubble(true, 11);
      chat.setParticipantTyping(true, 11);
      chat.setParticipantMsgBubble(true, 0);
      chat.setParticipantTyping(true, 0);
      QVERIFY2(marks() == (QStringList{"All:b", "All:t", "Ann:b", "Ann:t"}),
               qPrintable(where + ": " + marks().join(' ')));
      chat.setParticipantMsgBubble(false, 0);
      chat.setParticipantTyping(false, 0);
      QVERIFY2(marks() == (QStringList{"Ann:b", "Ann:t"}), qPrintable(where + ": " + marks().join(' ')));
      // Ann's marks are cleared too, so whatever the next step finds was set in that step and not
      // left over from this one.
      chat.setParticipantMsgBubble(false, 11);
      chat.setParticipantTyping(false, 11);
    }
  }

  // Poll after poll every person keeps one row: attendees without a PIN
  // (0 or -1) are never merged, and a merged row without a PIN (the host's
  // parts) is found again by its meeting id.
  void pollsKeepOneRowPerPerson_data() {
    QTest::addColumn<int>("hostPin");
    QTest::addColumn<int>("attendeePin");
    QTest::addColumn<QStringList>("expected");
    // Jonas and Mei both have PIN 0 and still get separate rows, while Hana's two parts merge
    // because both are host entries.
    QTest::newRow("PIN 0 is no PIN") << 0 << 0
                                     << QStringList{"Hana:2", "All Participants:0", "Jonas Berg:0", "Mei:1"};
    QTest::newRow("PIN -1 is no PIN") << -1 << -1
                                      << QStringList{"Hana:2", "All Participants:0", "Jonas Berg:0", "Mei:1"};
    QTest::newRow("shared PIN merges") << 111 << 222 << QStringList{"Hana:2", "All Participants:0", "Jonas Berg:2"};
  }

  void pollsKeepOneRowPerPerson() {
    QFETCH(int, hostPin);
    QFETCH(int, attendeePin);
    QFETCH(QStringList, expected);
    // Created before the first record, so the joins of the first poll are counted as well.
    QSignalSpy joined(m_roster, &ParticipantRoster::sig_newParticipantJoin);
    ParticipantInfo host = entry(10, "Host", "Hana", hostPin);
    ParticipantInfo jonas = entry(11, "Attendee", "Jonas", attendeePin);
    jonas.user.lastName = "Berg";
    ParticipantInfo hostPhone = entry(501, "ConferenceHost", "Hana", hostPin);
    ParticipantInfo phone = entry(502, "ConferenceAttendee", "Mei", attendeePin);
    // The same record four times. A row that was not found again would be added anew and raise the
    // join count.
    for (int poll = 0; poll < 4; ++poll) apply(record({host, jonas}, {hostPhone, phone}));
    QCOMPARE(rows(*m_model), expected);
    // One join for each person and none for the "All Participants" row: four expected rows mean
    // three joins, even after four polls.
    QCOMPARE(joined.count(), expected.size() - 1);
    QCOMPARE(m_roster->participantCount(), expected.size() - 1);
  }

  void kindRestriction() {
    ParticipantInfo ann = entry(11, "Attendee", "Ann", 222);
    ParticipantInfo annPhone = entry(502, "ConferenceAttendee", "", 222);
    // The shared PIN would normally make this "Ann:2". Under the restriction a phone entry of kind
    // 1 is left out, so she stays a plain web row.
    annPhone.kind = 1;
    ConferenceInfo r = record({ann}, {annPhone});
    r.properties.conferenceKindRestricted = true;
    apply(r);
    QCOMPARE(rows(*m_model), (QStringList{"All Participants:0", "Ann:0"}));
  }

  void joinsAndLeaves() {
    QSignalSpy joined(m_roster, &ParticipantRoster::sig_newParticipantJoin);
    QSignalSpy left(m_roster, &ParticipantRoster::sig_participantLeave);
    QSignalSpy backToAll(m_roster, &ParticipantRoster::selectAllParticipantsRequested);
    QSignalSpy toasts(m_roster, &ParticipantRoster::joinToastRequested);
    ParticipantInfo host = entry(10, "Host", "Hana");
    ParticipantInfo ann = entry(11, "Attendee", "Ann");
    apply(record({host}));
    // Set after the host's record, so Ann is the only one to join while the panel is hidden: two
    // joins, but one toast.
    m_facts.panelHidden = true;
    apply(record({host, ann}));
    QCOMPARE(joined.count(), 2);
    QCOMPARE(toasts.count(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), QString("Ann"));
    // Someone leaves while the public conversation is shown: it stays.
    ParticipantInfo bob = entry(12, "Attendee", "Bob");
    apply(record({host, ann, bob}));
    bob.leaveTime = "2026-12-17T08:59:00.000";
    apply(record({host, ann, bob}));
    QCOMPARE(left.count(), 1);
    QCOMPARE(backToAll.count(), 0);
    // Now Ann's own conversation is the selected one, so her leaving must ask the panel to go back
    // to "All Participants".
    m_facts.selectedParticipantId = 11;
    ann.leaveTime = "2026-12-17T09:00:00.000";
    apply(record({host, ann}));
    QCOMPARE(left.count(), 2);
    QCOMPARE(backToAll.count(), 1);
    QCOMPARE(rows(*m_model), (QStringList{"Hana:0", "All Participants:0"}));
    QCOMPARE(m_roster->participantCount(), 1);
    // A departed participant not in the list joins nothing.
    apply(record({host, ann}));
    // The three joins are Hana, Ann and Bob. Listing Ann again with her leave time set does not
    // add a fourth.
    QCOMPARE(joined.count(), 3);
  }

  // The phone part hangs up in the changed-entries mode: the row is a web
  // row again, nobody left.
  void phonePartGone() {
    QSignalSpy left(m_roster, &ParticipantRoster::sig_participantLeave);
    ParticipantInfo host = entry(10, "Host", "Hana");
    ParticipantInfo ann = entry(11, "Attendee", "Ann", 222);
    ParticipantInfo annPhone = entry(502, "ConferenceAttendee", "", 222);
    ParticipantInfo other = entry(503, "ConferenceAttendee", "Otto", 333);
    apply(record({host, ann}, {annPhone, other}));
    QCOMPARE(rows(*m_model), (QStringList{"Hana:0", "All Participants:0", "Ann:2", "Otto:1"}));
    annPhone.leaveTime = "2026-12-17T09:00:00.000";
    ConferenceInfo changed = record({host, ann}, {annPhone}, 16);
    // The complete list holds only Otto and the changed list only Ann's phone. Otto must keep his
    // row, since being absent from the changed entries does not mean he left.
    changed.conferenceParticipants = {other};
    apply(changed);
    QCOMPARE(rows(*m_model), (QStringList{"Hana:0", "All Participants:0", "Ann:0", "Otto:1"}));
    QCOMPARE(left.count(), 0);
  }

  // The host's phone hangs up between full rebuilds: the host's row loses
  // its phone part (and the mute and hand that came with it) and the video
  // window hears of the change.
  void hostPhoneGone() {
    QSignalSpy left(m_roster, &ParticipantRoster::sig_participantLeave);
    QSignalSpy changed(m_roster, &ParticipantRoster::sig_participantStateChange);
    ParticipantInfo host = entry(10, "Host", "Hana", 111);
    ParticipantInfo hostPhone = entry(501, "ConferenceHost", "Hana", 999);
    // Only the phone entry is muted with a raised hand, so the mute seen on the merged row must
    // come from the phone part.
    hostPhone.muted = hostPhone.handRaised = true;
    apply(record({host}, {hostPhone}));
    QCOMPARE(rows(*m_model), (QStringList{"Hana:2", "All Participants:0"}));
    QVERIFY(m_model->getParticipantAt(0).isMuted);
    hostPhone.leaveTime = "2026-12-17T09:00:00.000";
    ConferenceInfo hungUp = record({host}, {hostPhone}, 16);
    hungUp.conferenceState = true;
    apply(hungUp);
    QCOMPARE(rows(*m_model), (QStringList{"Hana:0", "All Participants:0"}));
    const Conf_Meeting_Participant row = m_model->getParticipantAt(0);
    // Back to 0, the value of a row without a phone part.
    QCOMPARE(row.confParticipantID, 0);
    QVERIFY(!row.isMuted && !row.isHandRaised);
    // Phone part, mute and hand all go at once, but across both records a single state change is
    // sent.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(left.count(), 0);
  }

  void stateChanges_data() {
    QTest::addColumn<bool>("muted");
    QTest::addColumn<bool>("hand");
    QTest::addColumn<bool>("talking");
    QTest::addColumn<int>("stateChanges");
    QTest::addColumn<int>("handToasts");
    QTest::newRow("nothing changed") << false << false << false << 0 << 0;
    QTest::newRow("hand raised") << false << true << false << 1 << 1;
    // Mute and hand change together and still give one state change. There is no toast, because a
    // muted participant's raised hand is not announced.
    QTest::newRow("hand raised while muted") << true << true << false << 1 << 0;
    QTest::newRow("speaking") << false << false << true << 1 << 0;
  }

  void stateChanges() {
    QFETCH(bool, muted);
    QFETCH(bool, hand);
    QFETCH(bool, talking);
    QFETCH(int, stateChanges);
    QFETCH(int, handToasts);
    ParticipantInfo host = entry(10, "Host", "Hana");
    ParticipantInfo ann = entry(11, "Attendee", "Ann");
    apply(record({host, ann}));
    // The chat's marks on the row are not the record's business.
    Conf_Meeting_Participant marked = m_model->getParticipantAt(2);
    // Row 2 is Ann, below the host and "All Participants". This is done before the spies exist, so
    // the write is not counted as a change by the roster.
    marked.isTyping = marked.showMsgBubble = true;
    m_model->updateParticipant(2, marked);
    QSignalSpy changes(m_roster, &ParticipantRoster::sig_participantStateChange);
    QSignalSpy toasts(m_roster, &ParticipantRoster::handRaiseToastRequested);
    QSignalSpy rowChanges(m_model, &QAbstractItemModel::dataChanged);
    ann.muted = muted;
    ann.handRaised = hand;
    ann.flags.talking = talking;
    apply(record({host, ann}));
    QCOMPARE(changes.count(), stateChanges);
    QCOMPARE(toasts.count(), handToasts);
    const Conf_Meeting_Participant row = m_model->getParticipantAt(2);
    // An update of the row has to carry over the typing and bubble marks, which the record knows
    // nothing about.
    QVERIFY(row.isTyping && row.showMsgBubble);
    QCOMPARE(row.isHandRaised, hand);
    // An identical record must not touch the model at all. The other cases leave the number of row
    // updates open.
    if (stateChanges == 0) QCOMPARE(rowChanges.count(), 0);
  }

  void videoParticipants() {
    QSignalSpy launch(m_roster, &ParticipantRoster::sig_remoteVideoInitlaunchVideoDialog);
    QSignalSpy found(m_roster, &ParticipantRoster::sig_videoCapableParticipantFound);
    QSignalSpy destroy(m_roster, &ParticipantRoster::sig_destroyVideoCallingScreen);
    ParticipantInfo host = entry(10, "Host", "Hana");
    ParticipantInfo ann = entry(11, "Attendee", "Ann");
    ParticipantInfo bob = entry(12, "Attendee", "Bob");
    ann.flags.videoCapable = bob.flags.videoCapable = true;
    apply(record({host, ann, bob}));
    // Two people can send video: the window is launched once, but each of them is reported.
    QCOMPARE(launch.count(), 1);
    QCOMPARE(found.count(), 2);
    ann.flags.videoCapable = bob.flags.videoCapable = false;
    apply(record({host, ann, bob}));
    // Sent once when the last video-capable participants are gone, not once for each of them.
    QCOMPARE(destroy.count(), 1);
  }

  void roleCodes_data() {
    QTest::addColumn<QString>("meetingRole");
    QTest::addColumn<QString>("confRole");
    QTest::addColumn<int>("meetingId");
    QTest::addColumn<int>("code");
    QTest::newRow("host") << "Host" << "" << 5 << 30;
    QTest::newRow("mobile") << "mobileattendee" << "" << 5 << 80;
    QTest::newRow("phone attendee") << "" << "ConferenceAttendee" << 1 << 70;
    QTest::newRow("phone host") << "" << "conferencehost" << 1 << 60;
    // Ids 7, 8 and 10 match the presenter, the remote controller and the own share set up in
    // roleCodes(). Each outranks the plain attendee role, while ids 5 and 1 match none of them and
    // are judged by role.
    QTest::newRow("presenter") << "Attendee" << "" << 7 << 1000;
    QTest::newRow("remote controller") << "Attendee" << "" << 8 << 1100;
    QTest::newRow("own share") << "Attendee" << "" << 10 << 1000;
    QTest::newRow("unknown") << "Guest" << "" << 5 << -1;
  }

  void roleCodes() {
    QFETCH(QString, meetingRole);
    QFETCH(QString, confRole);
    QFETCH(int, meetingId);
    QFETCH(int, code);
    Conf_Meeting_Participant p;
    p.meetingRole = meetingRole;
    p.confRole = confRole;
    p.meetingParticipantID = meetingId;
    // The same record and facts serve every data row, so only the participant's id and roles
    // decide the code.
    ConferenceInfo r;
    r.presenterRoleParticipantId = 7;
    r.presenterRoleState = 4;
    r.remoteControlParticipantId = 8;
    r.remoteControlState = 2;
    ParticipantRoster::Facts facts;
    facts.selfParticipantId = 10;
    facts.ownScreenShareActive = true;
    QCOMPARE(ParticipantRoster::computeParticipantRoleId(p, r, facts), code);
  }

  // The audio conference ends: phone-only rows go, the video window is told.
  void conferenceEnds() {
    QSignalSpy removeAll(m_roster, &ParticipantRoster::sig_removeAllConfereceParticipants);
    QSignalSpy backToAll(m_roster, &ParticipantRoster::selectAllParticipantsRequested);
    ParticipantInfo host = entry(10, "Host", "Hana");
    apply(record({host}, {entry(503, "ConferenceAttendee", "Otto", 333)}));
    // Otto's conversation is selected while he is on the phone only, so losing his row must also
    // send the panel back to "All Participants".
    m_facts.selectedParticipantId = 503;
    // Without phone entries record() sets conferenceState to false, and that is how the roster
    // learns the conference is over. The host has a web entry and stays.
    apply(record({host}));
    QCOMPARE(removeAll.count(), 1);
    QCOMPARE(backToAll.count(), 1);
    QCOMPARE(rows(*m_model), (QStringList{"Hana:0", "All Participants:0"}));
    QVERIFY(!m_roster->isConferenceRunning());
  }
};

// Runs the tests with a core application and no GUI, which is enough because only models and
// signals are used.
QTEST_GUILESS_MAIN(ParticipantRosterTest)
#include "tst_participantroster.moc"
