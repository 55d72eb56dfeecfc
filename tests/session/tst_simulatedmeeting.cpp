// A whole meeting against the engine's simulated service, at the binding
// level: sign-in, single sign-on, meeting start, details, interrupt channel,
// join, host actions, attendees, leave, end, and every handle released.

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QTest>

#include <mutex>
#include <type_traits>
#include <vector>

#include "completionrecorder.h"
#include "enginecontrol.h"
#include "session/meetinginterface.h"
#include "shell/apppaths.h"
#include "testsupport.h"

namespace {

// Drives the engine through MeetingInterface and checks the answers of its simulated service.
// Requests are started on a binding with a named callback from the recorder, and await() later
// fetches the completion under that same name. The helpers wrap the common requests this way,
// while the engine control resets the service, scripts answers and moves the simulated attendees
// on. A test signs in first, takes the meeting id from the account, starts the meeting, joins, and
// then reads the effects from freshly fetched details. Bindings go through release() at the end.
const char kDemoUser[] = "demo@plix.example";
const char kDemoPassword[] = "PlixDemo-2024";  // the demo account documented in the README

// What the sign-in dialog sends: PBKDF2-HMAC-SHA1 of the password salted
// with the user name, 1000 rounds, 16 bytes, upper-case hexadecimal.
std::string signInHash(const QString &user, const QString &password) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha1, password.toUtf8(), user.toUtf8(), 1000, 16)
      .toHex()
      .toUpper()
      .toStdString();
}

// Collects what one interrupt channel delivers. The listener is given its address, so it must
// outlive the listening, and both the callback and the test take the mutex before touching the
// messages.
struct ChannelInbox {
  std::mutex mutex;
  std::vector<CtrlIntrptMessage> messages;
};

// Stores a copy, so the inbox does not depend on the engine's message after the callback returns.
void onInterrupt(void *userData, CtrlIntrptMessage *message) {
  auto *inbox = static_cast<ChannelInbox *>(userData);
  std::lock_guard<std::mutex> lock(inbox->mutex);
  inbox->messages.push_back(*message);
}

// The result points into the given info and is valid only as long as that object; null means the
// id is not listed.
const ParticipantInfo *participant(const ConferenceInfo &info, int id) {
  for (const ParticipantInfo &p : info.meetingParticipants)
    if (p.participantId == id) return &p;
  return nullptr;
}

}  // namespace

class SimulatedMeetingTest : public QObject {
  Q_OBJECT

 private:
  // Waits for the next completion of the operation and returns its result.
  template <class Result>
  Result await(const QString &operation) {
    // The number of completions of this operation already consumed, 0 for a name not awaited
    // before. On the third call index is 2: it waits until the recorder has counted more than 2
    // and takes result number 2.
    const int index = m_seen.value(operation);
    // On failure the QTRY macro executes a plain return, which does not compile in a function
    // returning a value; the lambda gives it a void function to leave.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(m_recorder.count(operation) > index, 10000); }();
    m_seen[operation] = index + 1;
    if constexpr (!std::is_void<Result>::value) return m_recorder.result<Result>(operation, index);
  }

  // Returns a binding whether or not the sign-in was accepted, so the caller must look at the
  // response in *account and must release the binding in either case.
  MeetingInterface *signedIn(const char *user, const QString &password, ConferenceInfo *account) {
    auto *binding = new MeetingInterface();
    binding->init(RestHandleConfig());
    binding->start(&MeetingInterface::GetAccountDetails, m_recorder.on("GetAccountDetails"), user,
                   signInHash(user, password), "", CallbackInfo_s());
    *account = *await<ConferenceInfo *>("GetAccountDetails");
    return binding;
  }

  // The meeting's start as its host asks for it; the service's status.
  int startMeeting(MeetingInterface *binding, const std::string &meetingId) {
    binding->start(&MeetingInterface::StartConferenceMeeting, m_recorder.on("StartConferenceMeeting"), meetingId,
                   System_Info(), CallbackInfo_s());
    // 1 means the meeting was started; asking again while it runs gives 0.
    return await<ServerResponse *>("StartConferenceMeeting")->status;
  }

  // The user joins from a desktop with the given attendee PIN; the
  // participant id the service gave.
  int join(MeetingInterface *binding, const std::string &meetingId, const User &user, const char *pin) {
    binding->start(&MeetingInterface::AddUserToConference, m_recorder.on("AddUserToConference"), meetingId, user,
                   ClientType_Desktop, System_Info(), AddUserInfo{pin, 1, "30"}, CallbackInfo_s());
    return await<JoinResult>("AddUserToConference").participantId;
  }

  // A caller that has not joined passes 0 as participant id. The completion is recorded under a
  // name that differs from the method's, and await() must use that recorded name.
  ConferenceInfo details(MeetingInterface *binding, const std::string &meetingId, int participantId) {
    binding->start(&MeetingInterface::GetConferenceMeetingDetails, m_recorder.on("GetConferenceMeetingDetailsTimer"),
                   MeetingInfo{meetingId, "", std::to_string(participantId)}, "", "", true, CallbackInfo_s());
    ConferenceInfo *copy = await<ConferenceInfo *>("GetConferenceMeetingDetailsTimer");
    // The completion hands over a heap copy that belongs to this function, so its contents are
    // taken by value before it is deleted.
    ConferenceInfo info = *copy;
    delete copy;
    return info;
  }

  // Opens a second binding that only listens. The info must hold at least one channel, since the
  // last one is used, and its text slots are read by fixed position up to 7. It returns after the
  // listener's start has completed, and the inbox must stay alive until the listening ends.
  MeetingInterface *interruptChannel(const ConferenceInfo &info, const char *instance, ChannelInbox *inbox) {
    const MessagingChannelInfo &channel = info.channels.back();
    InterruptChannelConfig config;
    config.displayName = info.user.firstName + " " + info.user.lastName;
    config.instanceId = instance;
    config.provider = channel.text[0];
    config.serviceAddress = channel.text[2];
    config.pubNubText6 = channel.text[6];
    config.pubNubText5 = channel.text[5];
    config.channelText7 = channel.text[7];
    config.meetingId = info.meetingId;
    config.meetingNumber = std::to_string(info.properties.meetingNumericId);
    config.userData = inbox;
    config.onMessage = onInterrupt;
    auto *binding = new MeetingInterface();
    binding->initInterruptChannel(RestHandleConfig(), config);
    binding->start(&MeetingInterface::ListenInterruptNodeStart, m_recorder.on("ListenInterruptNodeStart"));
    await<void>("ListenInterruptNodeStart");
    return binding;
  }

  // Every binding a test creates has to end here, as the whole-meeting test expects no handle to
  // stay open. The handle is released before the binding is disposed of, and the pointer must not
  // be used afterwards.
  void release(MeetingInterface *binding) {
    binding->releaseRestHandle();
    binding->dispose();
  }

  EngineControl m_control;
  CompletionRecorder m_recorder;
  // Completions consumed per operation name. It runs in step with the recorder, and both live
  // through all tests; clearing only one of them would make await() wait for or return the wrong
  // completion.
  QHash<QString, int> m_seen;

 private slots:
  void initTestCase() {
    AppPaths::setProgramFolder(TestSupport::binDir());
    QVERIFY(m_control.load());
  }

  // Runs before each test function and data row. The host test leaves its meeting running, and
  // without the reset the next start of the same meeting would not give status 1.
  void init() { m_control.qvstub_reset(); }

  void signInChecksTheCredential() {
    ConferenceInfo account;
    MeetingInterface *binding = signedIn(kDemoUser, "wrong password", &account);
    // A wrong password still completes normally, with the refusal in the HTTP status, so the
    // binding is released like any other.
    QCOMPARE(account.response.httpStatus, 401);
    release(binding);

    binding = signedIn(kDemoUser, kDemoPassword, &account);
    QCOMPARE(account.response.httpStatus, 200);
    QCOMPARE(account.response.status, 1);
    QVERIFY(account.productEnabled);
    QCOMPARE(account.user.signInName, std::string(kDemoUser));
    QCOMPARE(account.meetingId, std::string("5550100001"));
    QVERIFY(!account.conferenceCode.empty());
    QVERIFY(account.serverPublicKeyPem.find("BEGIN PUBLIC KEY") != std::string::npos);
    release(binding);
  }

  void singleSignOnValidatesAfterTheProviderPage() {
    auto *binding = new MeetingInterface();
    binding->init(RestHandleConfig());
    binding->start(&MeetingInterface::GetIDPInfo, m_recorder.on("GetIDPInfo"), kDemoUser, CallbackInfo_s());
    const std::string provider = await<IDPResponse *>("GetIDPInfo")->identityProvider;
    QCOMPARE(provider, std::string("plix-demo-idp"));

    binding->start(&MeetingInterface::ValidateIDPToken, m_recorder.on("ValidateIDPToken"), "sso-token-1", provider,
                   CallbackInfo_s());
    // The first validation finds no user yet, as if the provider's page were still open; the same
    // request repeated then names the user.
    QVERIFY(await<SSOUser *>("ValidateIDPToken")->user.empty());
    binding->start(&MeetingInterface::ValidateIDPToken, m_recorder.on("ValidateIDPToken"), "sso-token-1", provider,
                   CallbackInfo_s());
    QCOMPARE(await<SSOUser *>("ValidateIDPToken")->user, std::string(kDemoUser));
    binding->start(&MeetingInterface::ValidateIDPToken, m_recorder.on("ValidateIDPToken"), "sso-token-2", "unknown-idp",
                   CallbackInfo_s());
    QCOMPARE(await<SSOUser *>("ValidateIDPToken")->response.message, std::string("SSO User does not exists"));

    // User and password hash stay empty here: the validated token alone identifies the account.
    binding->start(&MeetingInterface::GetAccountDetails, m_recorder.on("GetAccountDetails"), "", "", "sso-token-1",
                   CallbackInfo_s());
    ConferenceInfo *account = await<ConferenceInfo *>("GetAccountDetails");
    QCOMPARE(account->response.status, 1);
    QCOMPARE(account->user.signInName, std::string(kDemoUser));
    release(binding);
  }

  void tokenSignIn_data() {
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("polled token, as the program sends it") << QByteArray("0:sso-token-1").toBase64() << true;
    QTest::newRow("launch token, as the program sends it") << QByteArray("0:launch-token").toBase64() << true;
    // The launch token is accepted both bare and in the Base64 form with the "0:" prefix.
    QTest::newRow("launch token itself") << QByteArray("launch-token") << true;
    // Well formed, but no validation in the test ever mentions this token, so it must be refused.
    QTest::newRow("token never validated") << QByteArray("0:other-token").toBase64() << false;
    QTest::newRow("other prefix") << QByteArray("1:sso-token-1").toBase64() << false;
  }

  // The program signs in with Base64 of "0:" and the token. A validation
  // scripted with a user stands for a provider's page the user already
  // signed in on (a launch asks only once): its token signs in too.
  void tokenSignIn() {
    QFETCH(QByteArray, token);
    QFETCH(bool, accepted);
    auto *binding = new MeetingInterface();
    binding->init(RestHandleConfig());
    // Two polls are needed because the first one returns an empty user; only after the second does
    // "sso-token-1" count as validated.
    for (int poll = 0; poll < 2; ++poll) {
      binding->start(&MeetingInterface::ValidateIDPToken, m_recorder.on("ValidateIDPToken"), "sso-token-1",
                     "plix-demo-idp", CallbackInfo_s());
      await<SSOUser *>("ValidateIDPToken");
    }
    SSOUser signedIn;
    // Written in mixed case on purpose: the validation returns it unchanged, while the account
    // found later carries the lower-case name, so the lookup must ignore case.
    signedIn.user = "Demo@Plix.Example";
    signedIn.response.httpStatus = 200;
    signedIn.response.status = 1;
    m_control.qvstub_scriptSSOUser(&signedIn);
    binding->start(&MeetingInterface::ValidateIDPToken, m_recorder.on("ValidateIDPToken"), "launch-token",
                   "plix-demo-idp", CallbackInfo_s());
    QCOMPARE(await<SSOUser *>("ValidateIDPToken")->user, signedIn.user);

    binding->start(&MeetingInterface::GetAccountDetails, m_recorder.on("GetAccountDetails"), "", "",
                   token.toStdString(), CallbackInfo_s());
    ConferenceInfo *account = await<ConferenceInfo *>("GetAccountDetails");
    QCOMPARE(account->response.httpStatus, accepted ? 200 : 401);
    QCOMPARE(account->user.signInName, std::string(accepted ? kDemoUser : ""));
    release(binding);
  }

  // The simulated attendees act as people do over a long meeting: each is
  // in it at most once at a time, with a PIN of their own on the web (the
  // one their phone line dials in with) and none by phone alone; they leave
  // and come back, dial in and hang up, speak and raise hands, and some
  // send video, pause it for a while and send it again.
  void simulatedAttendeesActLikePeople() {
    ConferenceInfo account;
    MeetingInterface *main = signedIn(kDemoUser, kDemoPassword, &account);
    const std::string meetingId = account.meetingId;
    QCOMPARE(startMeeting(main, meetingId), 1);
    const int self = join(main, meetingId, account.user, "123456");
    QVERIFY(self > 0);

    // Many leave at once: every departure stays in the record for whoever
    // polls the meeting next.
    std::vector<int> callers;
    // The last argument is the attendee PIN, and -1 stands for a phone line without a web
    // attendee, as the checks further down read it.
    for (int n = 0; n < 12; ++n)
      callers.push_back(m_control.qvstub_attendeeJoin(meetingId.c_str(), "Caller", std::to_string(n).c_str(), 1, -1));
    for (int id : callers) QVERIFY(m_control.qvstub_attendeeLeave(meetingId.c_str(), id));
    ConferenceInfo afterwards = details(main, meetingId, self);
    int departures = 0;
    // Someone who left stays listed with a leave time, so adding up the non-empty leave times
    // counts departures: 12 callers leaving give 12.
    for (const ParticipantInfo &p : afterwards.conferenceParticipants) departures += !p.leaveTime.empty();
    QCOMPARE(departures, 12);

    // These sets last over all steps. Someone known but missing in a step goes into away, and if
    // present in a later step into cameBack: present in step 1, missing in step 2, back in step 5
    // counts as a return.
    QSet<QString> seen, known, away, cameBack;
    QSet<int> pausedVideo;
    for (int step = 0; step < 400; ++step) {
      m_control.qvstub_simulationStep();
      const ConferenceInfo info = details(main, meetingId, self);
      // Rebuilt in each step, so that PINs are compared only among people present at the same
      // time.
      QMap<QString, int> webPin;  // present web attendee -> PIN
      QSet<QString> present;
      for (const ParticipantInfo &p : info.webParticipants) {
        // Departed entries must be skipped, or someone who left and came back would look like two
        // attendees.
        if (p.participantId == self || !p.leaveTime.empty()) continue;
        const QString who = QString::fromStdString(p.user.firstName + " " + p.user.lastName);
        QVERIFY2(!webPin.contains(who), qPrintable(who + " twice on the web"));
        QVERIFY2(p.attendeePin >= 100000 && p.attendeePin <= 999999, qPrintable(who));
        // Checked before the own PIN is stored, otherwise everyone would clash with themselves.
        QVERIFY2(!webPin.values().contains(p.attendeePin), qPrintable(who + " has another's PIN"));
        webPin[who] = p.attendeePin;
        present << who;
        if (p.flags.talking) seen << "talking";
        if (p.handRaised) seen << "hand";
        if (p.flags.videoCapable) seen << "video";
        if (p.videoViewState == 1) {
          QVERIFY2(p.flags.videoCapable, qPrintable(who + " pauses a video never sent"));
          seen << "video paused";
          // Remembered by participant id, so a later step in which the same id is no longer paused
          // counts as resumed.
          pausedVideo << p.participantId;
        } else if (pausedVideo.contains(p.participantId)) {
          seen << "video resumed";
        }
      }
      QSet<QString> onPhone;
      for (const ParticipantInfo &p : info.conferenceParticipants) {
        if (!p.leaveTime.empty()) continue;
        const QString who = QString::fromStdString(p.user.firstName + " " + p.user.lastName);
        QVERIFY2(!onPhone.contains(who), qPrintable(who + " twice by phone"));
        onPhone << who;
        if (p.attendeePin == -1) {
          QVERIFY2(!webPin.contains(who), qPrintable(who + " on the web and by phone without a PIN"));
          seen << "phone alone";
        } else {
          // Relies on the web loop having run first. For someone not on the web value() gives 0,
          // so a phone line with a PIN left behind without its web attendee fails here.
          QCOMPARE(p.attendeePin, webPin.value(who));
          seen << "phone beside the web";
        }
        if (p.flags.talking) seen << "talking";
        if (p.handRaised) seen << "hand";
        present << who;
      }
      // Names are counted, not connections: a person on the web and on the phone is one of the
      // four, and the test's own web entry is left out.
      QVERIFY(present.size() <= 4);
      for (const QString &who : present)
        if (away.contains(who)) cameBack << who;
      for (const QString &who : known)
        if (!present.contains(who)) away << who;
      known += present;
    }
    // The sets must be equal, so each behaviour has to turn up at least once in the 400 steps, and
    // a newly recorded one must be added here.
    QCOMPARE(seen, (QSet<QString>{"talking", "hand", "phone alone", "phone beside the web", "video", "video paused",
                                  "video resumed"}));
    QVERIFY(!cameBack.isEmpty());
    main->start(&MeetingInterface::EndConferenceMeeting, m_recorder.on("EndConferenceMeeting"), meetingId,
                CallbackInfo_s());
    QCOMPARE(await<ServerResponse *>("EndConferenceMeeting")->status, 1);
    release(main);
  }

  // While the host's program is away the host is one of the simulated
  // people; once the host's own program joins, that stand-in leaves, so the
  // meeting never lists two hosts.
  void simulatedHostMakesWayForTheHostsProgram() {
    ConferenceInfo account;
    MeetingInterface *main = signedIn(kDemoUser, kDemoPassword, &account);
    const std::string meetingId = account.meetingId;
    QCOMPARE(startMeeting(main, meetingId), 1);
    // The meeting now belongs to the guest account, so the demo user who joins next does not take
    // the host's place.
    QVERIFY(m_control.qvstub_setMeetingHost(meetingId.c_str(), "guest@plix.example"));
    const int self = join(main, meetingId, account.user, "123456");
    QVERIFY(self > 0);

    const auto presentHosts = [&] {
      QList<int> hosts;
      // The list is a member of the temporary returned by details(); binding it in the range-for
      // keeps the whole temporary alive during the loop.
      for (const ParticipantInfo &p : details(main, meetingId, self).webParticipants)
        if (p.leaveTime.empty() && p.role == "Host") hosts << p.participantId;
      return hosts;
    };
    for (int step = 0; step < 400 && presentHosts().isEmpty(); ++step) m_control.qvstub_simulationStep();
    const QList<int> standIn = presentHosts();
    QCOMPARE(standIn.size(), 1);

    ConferenceInfo guest;
    MeetingInterface *hostsProgram = signedIn("guest@plix.example", "PlixGuest-2024", &guest);
    const int host = join(hostsProgram, meetingId, guest.user, "654321");
    QVERIFY(host > 0 && host != standIn.first());
    QCOMPARE(presentHosts(), QList<int>{host});
    // The host's program stays: the simulation brings no stand-in back.
    for (int step = 0; step < 40; ++step) m_control.qvstub_simulationStep();
    QCOMPARE(presentHosts(), QList<int>{host});

    QVERIFY(m_control.qvstub_setMeetingHost(meetingId.c_str(), kDemoUser));
    release(hostsProgram);
    release(main);
  }

  // One meeting told in order, each part relying on the one before: the channel settings come from
  // the details, the PIN for joining from the VoIP configuration, and the host actions need the
  // joined participant. Each info is a snapshot and has to be fetched again before a change can be
  // seen.
  void wholeMeetingFromSignInToLeave() {
    ConferenceInfo account;
    MeetingInterface *main = signedIn(kDemoUser, kDemoPassword, &account);
    const std::string meetingId = account.meetingId;

    main->start(&MeetingInterface::StartConferenceMeeting, m_recorder.on("StartConferenceMeeting"), meetingId,
                System_Info{"Linux", "1920x1080", "10.0.120", {}, "127.0.0.1"}, CallbackInfo_s());
    QCOMPARE(await<ServerResponse *>("StartConferenceMeeting")->status, 1);

    ConferenceInfo info = details(main, meetingId, 0);
    QCOMPARE(info.response.status, 1);
    QVERIFY(info.meetingStarted);
    QCOMPARE(int(info.channels.size()), 1);
    QCOMPARE(info.channels.front().type, 1);
    QVERIFY(!info.conferenceNumbers.empty());
    QVERIFY(!info.tollFreeNumbers.empty());

    ChannelInbox inbox;
    MeetingInterface *interrupt = interruptChannel(info, "111", &inbox);

    main->start(&MeetingInterface::GetVOIPConfiguration, m_recorder.on("GetVOIPConfiguration"), meetingId, "Linux",
                "PJSIP", CallbackInfo_s());
    VOIPConfig voip = *await<VOIPConfig *>("GetVOIPConfiguration");
    QVERIFY(voip.voipEnabled);
    QVERIFY(!voip.attendeePin.empty());

    main->start(&MeetingInterface::AddUserToConference, m_recorder.on("AddUserToConference"), meetingId, account.user,
                ClientType_Desktop, System_Info(), AddUserInfo{QString::fromStdString(voip.attendeePin), 1, "30"},
                CallbackInfo_s());
    const JoinResult join = await<JoinResult>("AddUserToConference");
    QCOMPARE(join.response->status, 1);
    QVERIFY(join.participantId > 0);

    info = details(main, meetingId, join.participantId);
    QVERIFY(participant(info, join.participantId));
    QCOMPARE(participant(info, join.participantId)->role, std::string("Host"));
    QVERIFY(!info.selfMuted);

    // Host actions show in the next details.
    main->start(&MeetingInterface::MuteUnMute, m_recorder.on("MuteAndUnmute"), meetingId, account.conferenceCode,
                MuteUnmuteInfo{std::to_string(join.participantId), true, 1}, CallbackInfo_s());
    main->start(&MeetingInterface::SetMeetingTopic, m_recorder.on("SetMeetingTopic"), meetingId, "Design review",
                CallbackInfo_s());
    main->start(&MeetingInterface::LockMeeting, m_recorder.on("LockMeeting"), meetingId, true, CallbackInfo_s());
    // The three requests are started without waiting in between. Each has its own recorded name,
    // so their completions may arrive in any order.
    for (const char *operation : {"MuteAndUnmute", "SetMeetingTopic", "LockMeeting"})
      QCOMPARE(await<ServerResponse *>(operation)->status, 1);
    info = details(main, meetingId, join.participantId);
    QVERIFY(info.selfMuted);
    QCOMPARE(info.properties.meetingTopic, std::string("Design review"));
    QVERIFY(info.properties.meetingLocked);

    // A non-host gets an error status for a host-only action.
    ConferenceInfo guestAccount;
    MeetingInterface *guest = signedIn("guest@plix.example", "PlixGuest-2024", &guestAccount);
    QCOMPARE(guestAccount.response.status, 1);
    guest->start(&MeetingInterface::SetMeetingTopic, m_recorder.on("SetMeetingTopic"), meetingId, "Hijacked",
                 CallbackInfo_s());
    ServerResponse *refused = await<ServerResponse *>("SetMeetingTopic");
    // The refusal is in the body's status, 2, while HTTP still reports 200; checking the HTTP
    // status alone would take it for a success.
    QCOMPARE(refused->httpStatus, 200);
    QCOMPARE(refused->status, 2);
    release(guest);

    // Another client of the same account finds the meeting running and asks
    // the running client over the interrupt channel.
    ConferenceInfo secondAccount;
    MeetingInterface *second = signedIn(kDemoUser, kDemoPassword, &secondAccount);
    second->start(&MeetingInterface::StartConferenceMeeting, m_recorder.on("StartConferenceMeeting"), meetingId,
                  System_Info(), CallbackInfo_s());
    ServerResponse *already = await<ServerResponse *>("StartConferenceMeeting");
    QCOMPARE(already->status, 0);
    QCOMPARE(already->message, std::string("Meeting Already Started"));
    ChannelInbox secondInbox;
    MeetingInterface *secondInterrupt = interruptChannel(details(second, meetingId, 0), "222", &secondInbox);
    secondInterrupt->start(&MeetingInterface::SendCtrlIntrptMessage, m_recorder.on("SendCtrlIntrptMessage"), "Request",
                           "MeetingHostRequest", std::to_string(secondAccount.self.participantId), CallbackInfo_s());
    QCOMPARE(await<int>("SendCtrlIntrptMessage"), 200);
    // The lock is held only for each single look, so the callback can add its message between two
    // tries.
    QTRY_VERIFY([&] {
      std::lock_guard<std::mutex> lock(inbox.mutex);
      return inbox.messages.size() == 1;
    }());
    {
      std::lock_guard<std::mutex> lock(inbox.mutex);
      QCOMPARE(inbox.messages[0].senderInstanceId, std::string("222"));
      QCOMPARE(inbox.messages[0].target, std::to_string(account.self.participantId));
    }
    release(secondInterrupt);
    release(second);

    // Simulated attendees join and act.
    const size_t before = info.meetingParticipants.size() + info.conferenceParticipants.size();
    m_control.qvstub_simulationStep();
    info = details(main, meetingId, join.participantId);
    QCOMPARE(info.meetingParticipants.size() + info.conferenceParticipants.size(), before + 1);

    // Leave and end.
    main->start(&MeetingInterface::RemoveUserFromConference, m_recorder.on("RemoveUserFromConference"), meetingId,
                std::to_string(join.participantId), CallbackInfo_s());
    QCOMPARE(await<ServerResponse *>("RemoveUserFromConference")->status, 1);
    // The details are a temporary that ends with this statement, so the pointer may be tested for
    // null here but not kept.
    QVERIFY(!participant(details(main, meetingId, join.participantId), join.participantId));
    main->start(&MeetingInterface::EndConferenceMeeting, m_recorder.on("EndConferenceMeeting"), meetingId,
                CallbackInfo_s());
    QCOMPARE(await<ServerResponse *>("EndConferenceMeeting")->status, 1);
    // The details of an ended meeting report status 4, where the running one gave 1.
    QCOMPARE(details(main, meetingId, 0).response.status, 4);

    // The listener writes to an inbox on this function's stack, so its stop is awaited before the
    // binding is released and the function returns.
    interrupt->start(&MeetingInterface::ListenInterruptNodeStop, m_recorder.on("ListenInterruptNodeStop"),
                     CallbackInfo_s());
    await<void>("ListenInterruptNodeStop");
    release(interrupt);
    release(main);
    QCOMPARE(m_control.qvstub_openHandles(), 0);
    // Retried rather than compared once, which leaves listeners time to finish. The second
    // client's listener counts as well, although it was released without a stop request.
    QTRY_COMPARE(m_control.qvstub_runningListeners(), 0);
  }
};

// Runs on a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(SimulatedMeetingTest)
#include "tst_simulatedmeeting.moc"
