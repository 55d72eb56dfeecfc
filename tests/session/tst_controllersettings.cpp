// The meeting's settings and custom information, and the questions the
// windows ask about the meeting, through the session controller against the
// engine's simulated service. The service deciphers the meeting password
// with its private key and hands it back enciphered with the host's key.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QTest>

#include <cstring>
#include <memory>

#include "controllertesting.h"
#include "session/plixconference.h"
#include "shell/configfileparser.h"
#include "shell/rsaopenssl.h"
#include "testsupport.h"

using namespace ControllerTesting;

namespace {

// Upper limit, not a pause: the waits that take it end as soon as their signal or condition
// arrives, so only a failing test spends the full 15 seconds.
const int kWaitMs = 15000;
// Has to match the salt the program uses when no overlay configuration is present.
// passwordRoundTrip rebuilds the expected key from it, so changing the program's salt means
// changing this too.
const char kShippedSalt[] = "Kirbadu_Fenolystrax";
// The umlaut makes the encoding visible: the password has 10 characters and is 10 bytes in Latin-1
// but 11 in UTF-8, so a send in the wrong encoding fails the byte comparison after deciphering.
const char kPassword[] = "Pässwort-1";

// The journal stores each argument as text, and a structured argument is itself JSON text, so it
// takes a second parse. A missing index or text that is not an object gives an empty object, whose
// fields read as "" or 0.
QJsonObject jsonArgument(const QJsonObject &call, int index) {
  return QJsonDocument::fromJson(call.value("args").toArray().at(index).toString().toUtf8()).object();
}

// Reads the hexadecimal copy of an argument, for texts whose exact bytes matter. Latin-1 bytes
// such as 0xDC for Ü are not valid UTF-8 and could not be compared reliably through the text form
// in "args".
QByteArray argumentBytes(const QJsonObject &call, int index) {
  return QByteArray::fromHex(call.value("argsHex").toArray().at(index).toString().toLatin1());
}

// What the service's private key makes of Base64 text.
QByteArray serviceDecrypt(const QString &base64) {
  RSAOpenSSL rsa;
  rsa.setPrivateKey(shippedServiceData().value("serverPrivateKeyPem").toString().toLatin1().constData());
  const QByteArray data = QByteArray::fromBase64(base64.toLatin1());
  unsigned char *out = nullptr;
  const int length = rsa.privateDecrypt(reinterpret_cast<const unsigned char *>(data.constData()), data.size(), &out);
  // Takes ownership of the buffer before the length is looked at, so it is released on the failure
  // path as well. The QByteArray returned below copies the bytes before this pointer goes out of
  // scope.
  const std::unique_ptr<unsigned char[]> plain(out);
  // The explicit length keeps zero bytes inside the plain text, which keyWithAZeroByte depends on.
  // A failed decipherment becomes an empty array, and the caller's comparison then fails.
  return length < 0 ? QByteArray() : QByteArray(reinterpret_cast<const char *>(out), length);
}

// Computes on its own the 16-byte key the program should have sent: PBKDF2 with SHA-1 and 1000
// rounds over the host's sign-in name and the salt. With the user fixed, the salt alone decides
// the key, which lets keyWithAZeroByte pick one with a chosen property.
QByteArray derivedKey(const QString &salt) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha1, QByteArray(kDemoUser), salt.toLatin1(), 1000, 16);
}

// Values whose changes on the way can be seen. U+260E has no Latin-1 form and comes back as "?",
// while every letter of thirdText has one and survives. firstSetting goes in as 5 and is read back
// as 1.
ConferenceCallDetails customDetails(const QString &password) {
  ConferenceCallDetails details;
  details.passwordFlag = 1;
  details.password = password;
  details.customInfoFlag = 1;
  details.customInfo = QString::fromUtf8("Dial \u260E 555");
  details.thirdText = QString::fromUtf8("Ünïcode");
  details.firstSetting = 5;
  details.tollFreeDisplay = 1;
  return details;
}

// Sets every byte of a record to one value, so tests can follow bytes by position without knowing
// the members. It suits plain data records only; a member that manages memory, such as a
// std::string, would be destroyed by the memset.
template <class Record>
Record filled(unsigned char byte) {
  Record record;
  std::memset(static_cast<void *>(&record), byte, sizeof record);
  return record;
}

QByteArray bytesOf(const void *record, size_t size) {
  return QByteArray(static_cast<const char *>(record), int(size));
}

// The key of the number is a parameter because the two lists name it differently:
// conferenceNumbers uses "displayNumber" and dialInNumbers uses "number".
QJsonObject dialInEntry(const QString &country, const QString &location, const QString &numberKey,
                        const QString &number, bool isDefault) {
  return QJsonObject{{"country", country}, {"location", location}, {numberKey, number}, {"isDefault", isDefault}};
}

// Dial-in lists with the cases the queries tell apart.
void variedDialIn(QJsonObject &data) {
  // No entry here is a default. France has no location, and Germany has an empty number, so a
  // query for "Germany, Berlin" has to go on to the second list.
  const QJsonArray conferenceNumbers{
      dialInEntry("United States", "New York", "displayNumber", "+1 212 555 0150", false),
      dialInEntry("France", "", "displayNumber", "+33 1 55 50 01 50", false),
      dialInEntry("Germany", "Berlin", "displayNumber", "", false)};
  // Repeats Germany, Berlin with a number and marks it as the default, so the expected default can
  // only come from this second list.
  const QJsonArray dialInNumbers{dialInEntry("Germany", "Berlin", "number", "+49 30 555 0150", true),
                                 dialInEntry("Japan", "Tokyo", "number", "+81 3 5550 0150", false)};
  QJsonArray tollFree;
  // Canada appears in two spellings with different numbers, which shows whether a lookup respects
  // case. The United States and France also have conference numbers, Canada and the United Kingdom
  // do not.
  for (const auto &entry : {std::make_pair("United States", "+1 800 555 0199"),
                            std::make_pair("Canada", "+1 800 555 0199"),
                            std::make_pair("United Kingdom", "+44 800 555 0199"),
                            std::make_pair("France", "+33 800 555 0199"), std::make_pair("canada", "+1 888 555 0100")})
    tollFree.append(QJsonObject{{"country", entry.first}, {"number", entry.second}});
  // Replaces the whole "dialIn" object of the shipped data. The shared US and Canada number ends
  // in 0100 while the list entries for both countries end in 0199, so an answer reveals which
  // source it came from.
  data.insert("dialIn", QJsonObject{{"defaultTollNumber", "+1 212 555 0150"},
                                    {"usCanadaTollFreeNumber", "+1 800 555 0100"},
                                    {"conferenceNumbers", conferenceNumbers},
                                    {"dialInNumbers", dialInNumbers},
                                    {"tollFreeNumbers", tollFree}});
}

// Starts from the varied lists and swaps the second one for a list without Germany, the sole
// default. JSON objects are values, so the changed copy has to be inserted back or data would stay
// as it was.
void noDefaultDialIn(QJsonObject &data) {
  variedDialIn(data);
  QJsonObject dialIn = data.value("dialIn").toObject();
  dialIn.insert("dialInNumbers", QJsonArray{dialInEntry("Japan", "Tokyo", "number", "+81 3 5550 0150", false)});
  data.insert("dialIn", dialIn);
}

}  // namespace

// Each test calls the controller, which sends its requests to the simulated service. The tests
// then check three places: the journal of calls in m_control, the meeting record the controller
// holds, and its signals. The controller is one shared instance for the whole run, so init and
// cleanup have to bring it and the service back to a known state between tests.
class ControllerSettingsTest : public QObject {
  Q_OBJECT

 private:
  // Sends the settings with the password and waits until the meeting's
  // details carry the password back; returns the journal entry of the send.
  QJsonObject sendAndWaitForTheRecord(const ConferenceCallDetails &details) {
    // passwordRoundTrip builds the same 0x5A record again to check the journal, so the two
    // patterns have to stay equal.
    const ConferencePreference preference = filled<ConferencePreference>(0x5A);
    const AccountSetting account = filled<AccountSetting>(0x01);
    m_controller->updateConferenceSettings(details, preference, account);
    // The QTRY macro leaves its function with a bare return, which would not compile in a function
    // that returns a value, hence the lambda. After a timeout the failure is recorded, but the
    // code below still runs.
    [&] {
      QTRY_VERIFY_WITH_TIMEOUT(
          recordShows([](const ConferenceInfo &record) { return !record.customInfo.encryptedPassword.empty(); }),
          kWaitMs);
    }();
    // Takes the latest send. Without one the caller gets an empty object, and its comparisons fail
    // instead of reading past the array.
    const QJsonArray sends = m_control.calls("SendMeetingConferenceSettings");
    return sends.isEmpty() ? QJsonObject() : sends.last().toObject();
  }

  EngineControl m_control;
  PlixConference *m_controller = nullptr;

 private slots:
  // If prepare fails here, Qt Test runs none of the test functions, so no test meets a null
  // m_controller.
  void initTestCase() {
    QVERIFY(prepare(m_control));
    m_controller = PlixConference::getInstance();
  }

  void init() {
    startOver(m_control);
    // Drops configuration written by an earlier test, such as the salt of keyWithAZeroByte,
    // because passwordRoundTrip expects the shipped salt. A missing file is fine: the result of
    // the removal is ignored.
    QFile::remove(ConfigFileParser::overlayFilePath());
  }

  // Runs after a failed test too, so the meeting timer does not carry on into the next one.
  void cleanup() {
    m_controller->stopMeetingTimer();
  }

  // Without a meeting record every query answers a neutral value and a
  // send is refused.
  void withoutAMeetingRecord() {
    QVERIFY(!m_controller->getConferenceInfo());
    QVERIFY(m_controller->getConferenceCallInfo().isEmpty());
    QCOMPARE(m_controller->getDefaultDialInNumber(), QString(""));
    QCOMPARE(m_controller->getDialInNumbers("Canada"), QString(""));
    QCOMPARE(m_controller->getDialInNumbersText("France"), QString(""));
    QVERIFY(m_controller->getMeetingInvitation().isEmpty());
    QVERIFY(m_controller->getMeetingInvitationLinks().isEmpty());
    QCOMPARE(m_controller->getMeetingID(), QString(""));
    QCOMPARE(m_controller->getParticipantDisplayName("1001"), QString(""));
    QCOMPARE(m_controller->getHostParticipant(), 0);
    QVERIFY(!m_controller->getConferenceHostPresent());
    QVERIFY(!m_controller->getMuteStatus(0));
    // Both arguments are passed by reference. Filling them beforehand shows that, without a
    // record, the call leaves them untouched rather than clearing them.
    QString toll = "kept", tollFree = "kept";
    m_controller->getMeetingJoinDetails(toll, tollFree);
    QCOMPARE(toll + tollFree, QString("keptkept"));

    // The capture has to exist before the call. The refusal is traced before
    // updateConferenceSettings returns, so it can be checked without waiting.
    TestSupport::TraceCapture trace;
    m_controller->updateConferenceSettings(customDetails(kPassword), ConferencePreference(), AccountSetting());
    QVERIFY(trace.contains("Function already in progress or MeetingInterface is nullptr"));
    QCOMPARE(m_control.calls("SendMeetingConferenceSettings").size(), 0);
  }

  // The settings window keeps all of the conference settings but byte 13,
  // and byte 7 of the account setting only.
  void keptSettingBytes() {
    // The old value has to be read before the setter runs, because byte 13 is compared with it
    // afterwards.
    const ConferencePreference before = m_controller->getConferenceSettings();
    m_controller->setConferenceSettings(filled<ConferencePreference>(0xFF));
    ConferencePreference after = m_controller->getConferenceSettings();
    // Walks the record byte by byte: bytes 0 to 12 and everything from 14 on must now be 0xFF,
    // while byte 13 must equal its earlier value.
    for (size_t byte = 0; byte < sizeof after; ++byte)
      QCOMPARE(reinterpret_cast<unsigned char *>(&after)[byte],
               byte == 13 ? reinterpret_cast<const unsigned char *>(&before)[byte] : (unsigned char)0xFF);

    // The opposite rule to the one above: byte 7 alone takes the new 0xEE, and every other byte
    // must be what it was before.
    const AccountSetting kept = m_controller->getAccountSetting();
    m_controller->setAccountSetting(filled<AccountSetting>(0xEE));
    AccountSetting changed = m_controller->getAccountSetting();
    for (size_t byte = 0; byte < sizeof changed; ++byte)
      QCOMPARE(reinterpret_cast<unsigned char *>(&changed)[byte],
               byte == 7 ? (unsigned char)0xEE : reinterpret_cast<const unsigned char *>(&kept)[byte]);
  }

  // The password and its key travel RSA-enciphered under the service's key,
  // the texts as Latin-1; the service hands the password back enciphered
  // with the host's key, and the program reads it, also when it enters the
  // meeting again. No trace line carries the password.
  void passwordRoundTrip() {
    enterMeeting();
    TestSupport::TraceCapture trace;
    const QJsonObject send = sendAndWaitForTheRecord(customDetails(kPassword));
    const QJsonObject info = jsonArgument(send, 2);
    const QString encryptedPassword = info.value("encryptedPassword").toString();
    // 344 characters are the Base64 form of 256 bytes (86 groups of 4), the block size of a
    // 2048-bit RSA key. The 16-byte key below gives the same size, since the block does not depend
    // on the length of the plain text.
    QCOMPARE(encryptedPassword.size(), 344);
    QCOMPARE(info.value("encryptedKey").toString().size(), 344);
    QCOMPARE(serviceDecrypt(encryptedPassword), QString(kPassword).toLatin1());
    QCOMPARE(serviceDecrypt(info.value("encryptedKey").toString()), derivedKey(kShippedSalt));
    QCOMPARE(info.value("setting1").toInt(), 1);
    QCOMPARE(info.value("setting2").toInt(), 0);
    QCOMPARE(info.value("tollFree").toInt(), 1);
    // U+260E became "?" on the way to Latin-1, and the loss is final: the text read back from the
    // service further down has the "?" as well.
    QCOMPARE(argumentBytes(send, 3), QByteArray("Dial ? 555"));
    QCOMPARE(argumentBytes(send, 4), QString::fromUtf8("Ünïcode").toLatin1());
    const ConferencePreference preference = filled<ConferencePreference>(0x5A);
    // The settings records travel as they are (their journal text is hexadecimal).
    QCOMPARE(send.value("args").toArray().at(5).toString().toLatin1(),
             bytesOf(&preference, sizeof preference).toHex());

    // Hands the controller the record as the service returned it, with the password still
    // enciphered. The plain password read back on the next lines shows that the controller
    // deciphered it.
    m_controller->setMeetingCustomInfo(m_controller->getConferenceInfo()->customInfo);
    ConferenceCallDetails kept = m_controller->getMeetingCustomInfo();
    QCOMPARE(kept.password, QString(kPassword));
    QCOMPARE(kept.customInfo, QString("Dial ? 555"));
    QCOMPARE(kept.thirdText, QString::fromUtf8("Ünïcode"));
    QCOMPARE(kept.firstSetting, 1);
    QCOMPARE(kept.tollFreeDisplay, 1);

    // Sent again from what is kept: the padding makes another text.
    m_controller->updateCustomInformation();
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("SendMeetingCustomInformation").size(), 1, kWaitMs);
    // In this call the custom information is argument 1, whereas SendMeetingConferenceSettings has
    // it at 2.
    const QString again =
        jsonArgument(m_control.calls("SendMeetingCustomInformation").first().toObject(), 1)
            .value("encryptedPassword")
            .toString();
    QCOMPARE(again.size(), 344);
    // RSA padding is random, so the same password gives a different cipher text each time.
    // Comparing cipher texts says nothing about the password; only deciphering does.
    QVERIFY(again != encryptedPassword);
    QCOMPARE(serviceDecrypt(again), QString(kPassword).toLatin1());
    // Covers every line since the capture began before the first send, including the deciphering
    // and the second send.
    for (const QString &line : trace.lines()) QVERIFY2(!line.contains(kPassword), qPrintable(line));

    // The first details of the next entry bring the password back.
    m_controller->setMeetingCustomInfo(MeetingCustomInfo_s());
    // The kept password is emptied first, so the one found after entering again must have come
    // from the service and not from the earlier state.
    QCOMPARE(m_controller->getMeetingCustomInfo().password, QString());
    QSignalSpy ended(m_controller, &PlixConference::sig_meetingEnded);
    m_controller->endConferenceMeeting();
    QVERIFY(ended.wait(kWaitMs));
    stopListening();
    enterMeeting();
    QCOMPARE(m_controller->getMeetingCustomInfo().password, QString(kPassword));
  }

  // All sixteen bytes of the key count, zero bytes too.
  void keyWithAZeroByte() {
    // Tries salts in turn until the derived key contains a zero byte. About 6 percent of 16-byte
    // keys do (1 - (255/256)^16), so some 16 tries are usual. The loop ends once salt is no longer
    // empty.
    QString salt;
    for (int i = 0; salt.isEmpty(); ++i)
      if (derivedKey(QString("salt-%1").arg(i)).contains('\0')) salt = QString("salt-%1").arg(i);
    // The salt must be stored before the send, which derives the key from it.
    ConfigFileParser::getInstance()->setConfigElementsValue("QuorvantisSettings", "MeetingKeySalt", salt);
    enterMeeting();
    const QJsonObject send = sendAndWaitForTheRecord(customDetails("zero byte key"));
    // The full 16 bytes are compared, so a key cut off at its zero byte, as C string handling
    // would do, shows up as too short.
    QCOMPARE(serviceDecrypt(jsonArgument(send, 2).value("encryptedKey").toString()), derivedKey(salt));
    m_controller->setMeetingCustomInfo(m_controller->getConferenceInfo()->customInfo);
    QCOMPARE(m_controller->getMeetingCustomInfo().password, QString("zero byte key"));
  }

  void emptyPasswordSendsNoCipher() {
    enterMeeting();
    QSignalSpy errors(m_controller, &PlixConference::sig_restApiError);
    m_controller->updateConferenceSettings(customDetails(QString()), ConferencePreference(), AccountSetting());
    // Waits for the custom text because the password field stays empty here;
    // sendAndWaitForTheRecord would run into its timeout.
    QTRY_VERIFY_WITH_TIMEOUT(recordShows([](const ConferenceInfo &r) { return r.customInfo.info == "Dial ? 555"; }),
                             kWaitMs);
    const QJsonObject info = jsonArgument(m_control.calls("SendMeetingConferenceSettings").first().toObject(), 2);
    QCOMPARE(info.value("encryptedPassword").toString(), QString());
    QCOMPARE(info.value("encryptedKey").toString(), QString());
    QCOMPARE(errors.count(), 0);
  }

  // A password RSA cannot take (longer than the key allows) is an error,
  // and nothing is sent.
  void passwordThatCannotBeEnciphered() {
    enterMeeting();
    QSignalSpy errors(m_controller, &PlixConference::sig_restApiError);
    // 300 bytes cannot fit into one 256-byte RSA block under any padding, so the enciphering fails
    // before a request is made.
    m_controller->updateConferenceSettings(customDetails(QString(300, 'p')), ConferencePreference(),
                                           AccountSetting());
    QVERIFY(errors.wait(kWaitMs));
    QCOMPARE(errors.first().first().toString(), QString("The meeting password could not be sent securely."));
    QCOMPARE(m_control.calls("SendMeetingConferenceSettings").size(), 0);
  }

  void customInformationIsSentOnlyInAMeeting() {
    signInWithoutMeeting(m_control);
    // A closed gate holds any call that reaches the service. That nothing is waiting there after
    // 500 ms shows the request was never sent, and the gate is then opened again.
    m_control.qvstub_setGate("SendMeetingCustomInformation", 1);
    m_controller->updateCustomInformation();
    QVERIFY(!m_control.qvstub_waitBlocked("SendMeetingCustomInformation", 1, 500));
    m_control.qvstub_setGate("SendMeetingCustomInformation", 0);
    QCOMPARE(m_control.calls("SendMeetingCustomInformation").size(), 0);
  }

  // The two sends share one request: while one runs, the other is refused.
  void sendsShareOneRequest() {
    enterMeeting();
    TestSupport::TraceCapture trace;
    m_control.qvstub_setGate("SendMeetingConferenceSettings", 1);
    m_controller->updateConferenceSettings(customDetails(kPassword), ConferencePreference(), AccountSetting());
    // The first send must be inside the service before the second is tried, otherwise the two
    // might not overlap and the refusal would depend on timing.
    QVERIFY(m_control.qvstub_waitBlocked("SendMeetingConferenceSettings", 1, kWaitMs));
    m_controller->updateCustomInformation();
    QVERIFY(trace.contains("Function already in progress or MeetingInterface is nullptr"));
    m_control.qvstub_setGate("SendMeetingConferenceSettings", 0);
    // Once the record shows the password, the first send is through. The count below then proves
    // that the refused request was dropped and not queued behind it.
    QTRY_VERIFY_WITH_TIMEOUT(
        recordShows([](const ConferenceInfo &r) { return !r.customInfo.encryptedPassword.empty(); }), kWaitMs);
    QCOMPARE(m_control.calls("SendMeetingCustomInformation").size(), 0);
  }

  void sendRefusedToANonHost() {
    enterMeeting();
    // The host is changed only after the meeting was entered, so the refusal comes from the
    // service when the settings arrive.
    QVERIFY(m_control.qvstub_setMeetingHost(kDemoMeetingId, kGuestUser));
    QSignalSpy errors(m_controller, &PlixConference::sig_restApiError);
    m_controller->updateConferenceSettings(customDetails(kPassword), ConferencePreference(), AccountSetting());
    QVERIFY(errors.wait(kWaitMs));
    QCOMPARE(errors.first().first().toString(), QString("Accout Not Autherised"));
  }

  void dialInLists() {
    // The lists have to be loaded before the meeting is entered, because the queries read the
    // record the controller received from the service.
    QVERIFY(loadServiceData(m_control, variedDialIn));
    enterMeeting();
    // The lists follow each other in the order conference, dial-in, toll-free. The first two are
    // taken whole, which is why "Germany, Berlin" appears twice. A toll-free country is added only
    // if the earlier lists lack it: the United States and France are left out, and "canada" counts
    // as different from "Canada".
    QCOMPARE(m_controller->getConferenceCallInfo(),
             QStringList({"United States, New York", "France", "Germany, Berlin", "Germany, Berlin", "Japan, Tokyo",
                          "Canada", "United Kingdom", "canada"}));
    QCOMPARE(m_controller->getMeetingInvitation(),
             QStringList({"United States (New York): +1 212 555 0150", "France", "Germany (Berlin): ",
                          "Germany (Berlin): +49 30 555 0150", "Japan (Tokyo): +81 3 5550 0150"}));
    QCOMPARE(m_controller->getMeetingInvitationLinks(),
             QStringList({"United States: +1 800 555 0199", "Canada: +1 800 555 0199",
                          "United Kingdom: +44 800 555 0199", "France: +33 800 555 0199", "canada: +1 888 555 0100"}));
    QString toll, tollFree, hostCode, conferenceCode;
    m_controller->getMeetingJoinDetails(toll, tollFree);
    m_controller->getConferenceCallDetails(hostCode, conferenceCode);
    QCOMPARE(QStringList({toll, tollFree, hostCode, conferenceCode}),
             QStringList({"+1 212 555 0150", "+1 800 555 0100", "4242", "8675309"}));
    QCOMPARE(m_controller->getMeetingID(), QString(kDemoMeetingId));

    // For the United States and Canada the shared number ending in 0100 wins over the list's 0199,
    // whatever the location. Other countries are looked up in the toll-free list by exact
    // spelling, so "canada" gets its own number and Japan, which has no entry, gets an empty text.
    const QList<QPair<QString, QString>> tollFreeByLocation{
        {"Canada, Toronto", "+1 800 555 0100"}, {"United States, New York", "+1 800 555 0100"},
        {"canada", "+1 888 555 0100"},          {"France", "+33 800 555 0199"},
        {"Japan, Tokyo", ""}};
    for (const auto &row : tollFreeByLocation) QCOMPARE(m_controller->getDialInNumbers(row.first), row.second);
    // Here the whole text has to match: "Japan" without its city finds nothing. "Germany, Berlin"
    // has an empty number in the first list, and the answer comes from the second.
    const QList<QPair<QString, QString>> tollByLocation{
        {"United States, New York", "+1 212 555 0150"}, {"France", "+33 1 55 50 01 50"},
        {"Germany, Berlin", "+49 30 555 0150"},         {"Japan, Tokyo", "+81 3 5550 0150"},
        {"Japan", ""},                                  {"United States", ""}};
    for (const auto &row : tollByLocation) QCOMPARE(m_controller->getDialInNumbersText(row.first), row.second);
  }

  // The data column names the lists to load. "shipped" matches neither condition in the test, so
  // the service keeps its own data, whose default is in the first list.
  void defaultDialInNumber_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first list") << "shipped" << "United States, New York";
    QTest::newRow("second list") << "varied" << "Germany, Berlin";
    QTest::newRow("none") << "no default" << "";
  }

  void defaultDialInNumber() {
    QFETCH(QString, data);
    QFETCH(QString, expected);
    if (data == "varied") QVERIFY(loadServiceData(m_control, variedDialIn));
    if (data == "no default") QVERIFY(loadServiceData(m_control, noDefaultDialIn));
    enterMeeting();
    QCOMPARE(m_controller->getDefaultDialInNumber(), expected);
  }

  void participantQueries() {
    enterMeeting();
    ServiceClient guest(m_control);
    QVERIFY(guest.signIn(kGuestUser, kGuestPassword));
    const int gale = guest.join(kDemoMeetingId);
    // The same client joins a second time and gets a participant id of its own, here with an empty
    // last name, which must not add anything to the display name.
    const int mononym = guest.join(kDemoMeetingId, "Mononym", "");
    QVERIFY(guest.dialIn(kDemoMeetingId, "+1 555 0100 777"));
    // The host is already in the meeting, yet there is no host participant until the host's phone
    // line is called below.
    QCOMPARE(m_controller->getHostParticipant(), 0);
    m_controller->callMeHost("+1 555 0100 101");
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->getHostParticipant() != 0 &&
                                 m_controller->getParticipantDisplayName(QString::number(mononym)) == "Mononym",
                             kWaitMs);
    QCOMPARE(m_controller->getParticipantDisplayName(QString::number(gale)), QString("Gale Guest"));
    QCOMPARE(m_controller->getParticipantName(QString::number(gale)), QString("127.0.0.1"));
    QCOMPARE(m_controller->getParticipantDisplayName("999999"), QString(""));
    QCOMPARE(m_controller->getParticipantName("not a number"), QString(""));
    QVERIFY(m_controller->getConferenceHostPresent());

    // Everybody muted: the guest's line is, the user's own state is the
    // record's own.
    QSignalSpy muted(m_controller, &PlixConference::sig_muteUnmuteComplete);
    m_controller->muteUnmute("0", true, eMuteWholeConference);
    QVERIFY(muted.wait(kWaitMs));
    // dialIn reports success but no id, so the line is found by its number in the record. If it
    // were not found, line would stay 0, which asks for the user's own state instead.
    int line = 0;
    for (const ParticipantInfo &p : m_controller->getConferenceInfo()->conferenceParticipants)
      if (p.user.mobile == "+1 555 0100 777") line = p.participantId;
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->getMuteStatus(line), kWaitMs);
    QVERIFY(!m_controller->getMuteStatus(999999));

    // A host line that has been left is no host; the own mute state is the
    // record's, whatever the lists hold.
    ConferenceInfo record = *m_controller->getConferenceInfo();
    // Works on a copy of the record. A filled leaveTime is what marks the line as left.
    for (ParticipantInfo &p : record.conferenceParticipants)
      if (p.role == "ConferenceHost") p.leaveTime = "2024-06-11T10:00:00.000";
    record.selfMuted = true;
    QVERIFY(scriptLastingMeetingDetails(m_control, record));
    // The scripted mute state also serves as the sign that the changed record has arrived, so the
    // host checks below can follow without a wait of their own.
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->getMuteStatus(0), kWaitMs);
    QCOMPARE(m_controller->getHostParticipant(), 0);
    QVERIFY(!m_controller->getConferenceHostPresent());
  }

  void previousHostPresence() {
    enterMeeting();
    QSignalSpy presence(m_controller, &PlixConference::sig_hostPresenceStatus);
    m_controller->getConferenceCallMeetingDetails();
    QVERIFY(presence.wait(kWaitMs));
    QCOMPARE(presence.first().first().toBool(), true);
  }
};

QTEST_MAIN(ControllerSettingsTest)
#include "tst_controllersettings.moc"
