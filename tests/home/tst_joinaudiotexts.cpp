// The texts of joining with audio: the settings dialog's device messages
// and level steps, the call-me number and its availability by location, and
// the grouped meeting ID.

#include <QtTest>

#include "home/devicemessages.h"
#include "home/dialinlocation.h"
#include "home/plixconferencehomedialog.h"

namespace {

// Builds the flags from letters, one for each flag, so that a data row stays short. "CU" sets
// camera and cameraUnsupported and nothing else; an empty text sets none. The order of the letters
// does not matter, but they must be capitals.
DeviceErrorFlags flags(const QString &failing) {
  DeviceErrorFlags result;
  result.microphone = failing.contains('M');
  result.speaker = failing.contains('S');
  result.camera = failing.contains('C');
  result.cameraUnsupported = failing.contains('U');
  result.imageSizeWarning = failing.contains('W');
  result.imageUnreadable = failing.contains('P');
  return result;
}

}  // namespace

// Compares fixed inputs with exact texts, so capitals and commas count: a change of wording in the
// program has to be repeated in these rows.
class JoinAudioTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // The noDevice column chooses between "No ... is available" and "Selected ... is not available".
  // The rows also fix the precedence: a failing device hides both image messages, and having no
  // camera at all hides "not supported".
  void composedMessage_data() {
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("noDevice");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << "" << true << "";
    QTest::newRow("only the image warning") << "W" << false << "Maximum limit [10 MB] on Image size exceeded";
    QTest::newRow("only a file that is no picture") << "P" << false << "Selected file is not a PNG or JPEG picture";
    QTest::newRow("a device wins over the warning") << "MW" << false << "Selected Microphone is not available";
    QTest::newRow("a device wins over the refused file") << "CP" << false << "Selected camera is not available";
    QTest::newRow("no camera") << "C" << true << "No camera is available";
    QTest::newRow("unsupported camera") << "CU" << false << "Selected camera is not supported";
    QTest::newRow("unsupported camera, none at all") << "CU" << true << "No camera is available";
    QTest::newRow("no speaker and camera") << "SC" << true << "No Speaker and camera is available";
    QTest::newRow("selected microphone and camera") << "MC" << false << "Selected Microphone and camera is not available";
    QTest::newRow("no microphone and speaker") << "MS" << true << "No microphone and speaker is available";
    QTest::newRow("all three selected")
        << "MSC" << false << "Selected microphone,speaker and camera is not available";
  }

  // QTEST compares with the named column of the current row, which is why "message" is not
  // fetched.
  void composedMessage() {
    QFETCH(QString, failing);
    QFETCH(bool, noDevice);
    QTEST(DeviceMessages::compose(flags(failing), noDevice), "message");
  }

  // Taking a device out of a message rewrites the rest: the list of three becomes a pair joined by
  // "and", a pair becomes a single name, and the first name's capital may change, as "speaker" to
  // "Speaker" in the first row.
  void recoveredDeviceIsTakenOut_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("recovered");
    QTest::addColumn<QString>("result");
    QTest::newRow("all three, microphone back")
        << "No microphone,speaker and camera is available" << int(eMicrophoneDevice) << "No Speaker and camera is available";
    QTest::newRow("all three, camera back") << "Selected microphone,speaker and camera is not available"
                                            << int(eCameraDevice) << "Selected microphone and speaker is not available";
    QTest::newRow("microphone and speaker, speaker back")
        << "No microphone and speaker is available" << int(eSpeakerDevice) << "No Microphone is available";
    QTest::newRow("a device it does not name") << "No Microphone and camera is available" << int(eSpeakerDevice)
                                               << "No Microphone and camera is available";
    // A message naming a single device comes back unchanged even when that device is the recovered
    // one, since no device would be left to name.
    QTest::newRow("a message of one device stays")
        << "No Microphone is available" << int(eMicrophoneDevice) << "No Microphone is available";
    QTest::newRow("another text stays") << "Maximum limit [10 MB] on Image size exceeded" << int(eCameraDevice)
                                        << "Maximum limit [10 MB] on Image size exceeded";
  }

  void recoveredDeviceIsTakenOut() {
    QFETCH(QString, message);
    QFETCH(int, recovered);
    // The device travels through the table as an int and is cast back here, so the enum need not
    // be known to Qt's type system.
    QTEST(DeviceMessages::withoutDevice(message, eDeviceErrorType(recovered)), "result");
  }

  // Steps run from 0 to 13. The rows fit level * 13 / 255 rounded up: 1 gives 0.05 and so step 1,
  // 128 gives 6.5 and so 7, 255 gives exactly 13. Anything above 255 stays at 13.
  void levelSteps_data() {
    QTest::addColumn<unsigned>("level");
    QTest::addColumn<int>("step");
    QTest::newRow("silence") << 0u << 0;
    QTest::newRow("lowest sound") << 1u << 1;
    QTest::newRow("middle") << 128u << 7;
    QTest::newRow("loudest") << 255u << 13;
    QTest::newRow("beyond the range") << 1000u << 13;
  }

  void levelSteps() {
    QFETCH(unsigned, level);
    QTEST(DeviceMessages::levelStep(level), "step");
  }

  void callMeNumbers_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("shown");
    // Five spellings of one number, so all share the expected results: ten digits without the
    // leading 1 for the request, and the 1 in front with dashes for display.
    for (const char *accepted : {"(555) 123-4567", "555.123.4567", "555 123 4567", "+1(555)123-4567", "15551234567"})
      QTest::newRow(accepted) << accepted << true << "5551234567" << "1-555-123-4567";
    // The displayed form "1-555-123-4567" is itself refused as an entry, so display text must not
    // be fed back into isValid().
    for (const char *refused : {"+1 555 123 4567", "1-555-123-4567", "555-1234-567", "", "555123456a"})
      QTest::newRow(refused) << refused << false << QString() << QString();
  }

  void callMeNumbers() {
    QFETCH(QString, entry);
    QFETCH(bool, valid);
    QCOMPARE(CallMeNumber::isValid(entry), valid);
    // A refused entry has no digits to check; its last two columns are only fillers.
    if (!valid) return;
    const QString digits = CallMeNumber::digits(entry);
    QTEST(CallMeNumber::requested(digits), "requested");
    QTEST(CallMeNumber::display(digits), "shown");
  }

  // The switch comes first: when disabled, no location makes the call available. When enabled, the
  // country before the comma decides in any case of letters, and an empty location counts as
  // available.
  void callMeByLocation_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("available");
    QTest::newRow("Canada, any case") << true << "canada, Toronto" << true;
    QTest::newRow("United States without region") << true << "UNITED STATES" << true;
    QTest::newRow("Germany") << true << "GERMANY" << false;
    QTest::newRow("United Kingdom") << true << "United Kingdom, London" << false;
    QTest::newRow("no location") << true << "" << true;
    QTest::newRow("disabled in Canada") << false << "Canada" << false;
    QTest::newRow("disabled, no location") << false << "" << false;
  }

  void callMeByLocation() {
    QFETCH(bool, enabled);
    QFETCH(QString, location);
    QTEST(DialInLocation::callMeAvailable(enabled, location), "available");
  }

  // Grouped by the ID's length: no digit dropped, none repeated.
  void meetingIdGroups_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("shown");
    // The first three and the last three digits form the outer groups and the middle takes what
    // remains: 3-2-3 for eight digits, 3-4-3 for ten, 3-1-3 for seven. Five digits are too few for
    // that and stay as they are.
    QTest::newRow("eight digits") << "12345678" << "123-45-678";
    QTest::newRow("ten digits") << "5550100001" << "555-0100-001";
    QTest::newRow("seven digits") << "1234567" << "123-4-567";
    QTest::newRow("five digits") << "12345" << "12345";
  }

  // Called on the class without a dialog object, so no window is built here.
  void meetingIdGroups() {
    QFETCH(QString, id);
    QTEST(PlixConferenceHomeDialog::formatMeetingId(id), "shown");
  }
};

// Starts only a QCoreApplication, without a display. A test added here must not create widgets.
QTEST_GUILESS_MAIN(JoinAudioTextsTest)
#include "tst_joinaudiotexts.moc"
