// The participant and message list models as the views read them: Qt's
// model checks while rows come and go, the role names, and the row
// operations the panel relies on.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "chat/chatmessagemodel.h"
#include "chat/participantlistmodel.h"

namespace {

// Fills the participant and message models with small hand-made records, changes rows, and reads
// the result back through roles, row lookups and signals. A participant's type decides how its row
// is found again: 0 is a web participant, 1 phone only, 2 both ways. Records made here therefore
// carry just the type, the ids, the PIN and a name, which defaults to the two ids, as in "P10/0".
// Messages are found by time stamp. Cases build their own models and share none.
Conf_Meeting_Participant person(int type, int meetingId, int confId, int pin, const QString &name = QString()) {
  Conf_Meeting_Participant p;
  p.participantType = type;
  p.meetingParticipantID = meetingId;
  p.confParticipantID = confId;
  p.attendeePin = pin;
  p.participantName = name.isEmpty() ? QString("P%1/%2").arg(meetingId).arg(confId) : name;
  return p;
}

// The stamp is what the model finds a row by, so two records with the same stamp stand for the
// same row in a lookup.
Chat_Message message(qint64 stamp, const QString &text) {
  Chat_Message m;
  m.messageTimeStamp = stamp;
  m.messageText = text;
  m.chatMessageType = "Text";
  return m;
}

QStringList names(const ParticipantListModel &model) {
  QStringList result;
  for (int row = 0; row < model.rowCount(); ++row) result << model.getParticipantAt(row).participantName;
  return result;
}

}  // namespace

class ChatModelsTest : public QObject {
  Q_OBJECT

 private slots:
  // Views bind to the names, while the numbers follow Qt::UserRole, which is 256, so the first
  // role is 257. Numbers 261, 265 and 274 have no name among the participant roles. The 16 message
  // roles fit the span from 257 to 272.
  void roleNamesAreTheViewsNames() {
    ParticipantListModel participants;
    const QHash<int, QByteArray> p = participants.roleNames();
    QCOMPARE(p.value(257), QByteArray("participantType"));
    QCOMPARE(p.value(262), QByteArray("meetingLeaveTime"));
    QCOMPARE(p.value(273), QByteArray("participantRoleId"));
    QCOMPARE(p.value(275), QByteArray("isTyping"));
    QCOMPARE(p.value(277), QByteArray("videoCapable"));
    for (int unnamed : {261, 265, 274}) QVERIFY(!p.contains(unnamed));
    ChatMessageModel messages;
    const QHash<int, QByteArray> m = messages.roleNames();
    QCOMPARE(m.size(), 16);
    QCOMPARE(m.value(257), QByteArray("senderParticipantName"));
    QCOMPARE(m.value(265), QByteArray("recipientParticipantList"));
    QCOMPARE(m.value(272), QByteArray("iconFilePath"));
  }

  // Qt's tester watches every change for broken model promises.
  void participantModelKeepsModelPromises() {
    // The tester is attached while the model is empty, so it sees the first insertion too.
    // Position 0 puts "All Participants" on top and moves web participant 10 to row 1. Row -1 in
    // the update leaves it to the model to find the row by identity. Of the four rows, the
    // phone-only one is removed, the both-ways one stays, and row 0 goes at the end: 2 are left.
    ParticipantListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.addParticipant(person(0, 10, 0, -1));
    model.addParticipant(person(0, 0, -1, -1, "All Participants"), 0);
    model.addParticipant(person(1, 1, 501, -1));
    model.addParticipant(person(2, 12, 502, 77));
    Conf_Meeting_Participant changed = model.getParticipantAt(1);
    changed.isHandRaised = true;
    model.updateParticipant(-1, changed);
    QVERIFY(model.getParticipantAt(1).isHandRaised);
    QCOMPARE(model.data(model.index(1), ParticipantListModel::IsHandRaisedRole), QVariant(true));
    QCOMPARE(model.data(model.index(1), ParticipantListModel::ParticipantNameRole).toString(), QString("P10/0"));
    model.removePhoneParticipants(0);
    model.removeParticipant(0);
    QCOMPARE(model.rowCount(), 2);
  }

  // The calls build the rows a, b, c in that order. updateMessage() gets no row number and finds
  // row 1 through stamp 2. The recipients have to come out of the QVariant as the same std::list
  // that went in.
  void messageModelKeepsModelPromises() {
    ChatMessageModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.appendMessage(message(2, "b"));
    model.prependMessage(message(1, "a"));
    model.appendMessage(message(3, "c"));
    model.replaceMessageAt(2, message(3, "c2"));
    model.replaceMessageAt(0, message(1, "a2"));
    Chat_Message file = message(2, "file");
    file.recipientParticipantList = {"7", "8"};
    model.updateMessage(file);
    const auto recipients = model.data(model.index(1), ChatMessageModel::RecipientParticipantListRole)
                                .value<std::list<std::string>>();
    QCOMPARE(recipients, (std::list<std::string>{"7", "8"}));
    QCOMPARE(model.data(model.index(1), ChatMessageModel::MessageTimeStampRole), QVariant(qint64(2)));
    QCOMPARE(model.getMessageAt(0).messageText, QString("a2"));
    QCOMPARE(model.getMessageAt(2).messageText, QString("c2"));
    model.removeMessageAt(1);
    model.clearMessages();
    QCOMPARE(model.rowCount(), 0);
  }

  // The column "row" is the expected row, -1 for not found. A both-ways probe is found by its PIN
  // or its meeting id, while conference id 502 alone is not enough. PIN -1 means no PIN: several
  // rows carry it, so it must not count as a match.
  void identity_data() {
    QTest::addColumn<Conf_Meeting_Participant>("probe");
    QTest::addColumn<int>("row");
    // Rows: web 10 (PIN -1), phone-only conference 501 (meeting id 1),
    // both ways meeting 12 / conference 502 with PIN 77.
    // A merge without a PIN (the host's parts merge whatever their PINs) is
    // found again by its meeting id, else every poll would add it anew.
    QTest::newRow("both ways without PIN, by meeting id") << person(2, 12, 502, 0) << 2;
    QTest::newRow("both ways, from the web row it grew out of") << person(2, 10, 600, -1) << 0;
    QTest::newRow("both ways without PIN, unknown meeting id") << person(2, 13, 502, 0) << -1;
    QTest::newRow("both ways never a phone-only row") << person(2, 1, 501, -1) << -1;
    QTest::newRow("both ways by PIN") << person(2, 99, 999, 77) << 2;
    QTest::newRow("web by meeting id despite PIN -1") << person(0, 10, 0, -1) << 0;
    QTest::newRow("phone by conference id, meeting id differs") << person(1, 5, 501, -1) << 1;
    QTest::newRow("unknown web") << person(0, 11, 0, -1) << -1;
  }

  // The order of the three additions fixes the row numbers that the data rows expect.
  void identity() {
    QFETCH(Conf_Meeting_Participant, probe);
    QFETCH(int, row);
    ParticipantListModel model;
    model.addParticipant(person(0, 10, 0, -1));
    model.addParticipant(person(1, 1, 501, -1));
    model.addParticipant(person(2, 12, 502, 77));
    QCOMPARE(model.indexOfParticipant(probe), row);
  }

  // An update must not add the person: neither a new row nor a change signal may result.
  void updateOfUnknownPersonChangesNothing() {
    ParticipantListModel model;
    model.addParticipant(person(0, 10, 0, -1));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.updateParticipant(-1, person(0, 11, 0, -1));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(names(model), QStringList{"P10/0"});
  }

  // Other roles than Qt::EditRole are refused, and so is row 5, for which index() gives an invalid
  // index. A value of another type under Qt::EditRole is accepted and leaves a default record,
  // with an empty name and id 0, because QVariant::value() returns a default-constructed object
  // when it cannot convert.
  void setDataTakesOnlyWholeRecords() {
    ParticipantListModel model;
    model.addParticipant(person(0, 10, 0, -1, "Ann"));
    QVERIFY(!model.setData(model.index(0), QVariant::fromValue(person(0, 11, 0, -1)), Qt::DisplayRole));
    QCOMPARE(model.getParticipantAt(0).participantName, QString("Ann"));
    QVERIFY(!model.setData(model.index(5), QVariant::fromValue(person(0, 11, 0, -1)), Qt::EditRole));
    QVERIFY(model.setData(model.index(0), QVariant("not a record"), Qt::EditRole));
    QCOMPARE(model.getParticipantAt(0).participantName, QString());
    QCOMPARE(model.getParticipantAt(0).meetingParticipantID, 0);
    QCOMPARE(model.flags(QModelIndex()), Qt::ItemFlags(Qt::NoItemFlags));
    QCOMPARE(model.flags(model.index(0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    QVERIFY(!model.data(model.index(0), 261).isValid());
  }

  // Phone rows are selected by conference id, here 601 to 603; 10 is the meeting id of a web
  // participant, which stays.
  void removePhoneParticipants_data() {
    QTest::addColumn<int>("selectedId");
    QTest::addColumn<bool>("selectedGone");
    QTest::newRow("A") << 601 << true;
    QTest::newRow("B") << 602 << true;
    QTest::newRow("C") << 603 << true;
    QTest::newRow("a web participant") << 10 << false;
  }

  // A and B are neighbours and C stands behind the both-ways row, so a loop that skips a row after
  // removing one would leave somebody behind. The both-ways participant becomes a web one: type 0,
  // no conference id, and the mute and audio marks of the phone gone. The raised hand stays. The
  // result tells whether the selected participant was among those removed.
  void removePhoneParticipants() {
    QFETCH(int, selectedId);
    QFETCH(bool, selectedGone);
    ParticipantListModel model;
    model.addParticipant(person(0, 10, 0, -1, "web1"));
    model.addParticipant(person(0, 11, 0, -1, "web2"));
    model.addParticipant(person(1, 1, 601, -1, "A"));
    model.addParticipant(person(1, 1, 602, -1, "B"));
    Conf_Meeting_Participant both = person(2, 12, 604, 5, "both");
    both.isMuted = both.isAudioDetected = both.isHandRaised = true;
    model.addParticipant(both);
    model.addParticipant(person(1, 1, 603, -1, "C"));
    QCOMPARE(model.removePhoneParticipants(selectedId), selectedGone);
    QCOMPARE(names(model), (QStringList{"web1", "web2", "both"}));
    const Conf_Meeting_Participant web = model.getParticipantAt(2);
    QCOMPARE(web.participantType, 0);
    QCOMPARE(web.confParticipantID, 0);
    QVERIFY(!web.isMuted && !web.isAudioDetected);
    QVERIFY(web.isHandRaised);
  }

  // With equal stamps the first row wins, and an unknown stamp gives -1. The second model covers
  // replacing the sole row, where first and last are the same.
  void messageRowsByTimeStamp() {
    ChatMessageModel model;
    model.appendMessage(message(5, "first"));
    model.appendMessage(message(5, "second"));
    QCOMPARE(model.indexOfMessage(message(5, "")), 0);
    QCOMPARE(model.indexOfMessage(message(6, "")), -1);
    ChatMessageModel single;
    single.appendMessage(message(1, "old"));
    single.replaceMessageAt(0, message(1, "new"));
    QCOMPARE(single.rowCount(), 1);
    QCOMPARE(single.getMessageAt(0).messageText, QString("new"));
  }
};

// List models need no window, so a QCoreApplication is enough here.
QTEST_GUILESS_MAIN(ChatModelsTest)
#include "tst_chatmodels.moc"
