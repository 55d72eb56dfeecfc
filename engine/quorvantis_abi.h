#pragma once

// Records, callback types and enumerations exchanged with the engine library
// "quorvantis". The engine and the program are built by one compiler against
// one standard library and share one heap, so these structures cross the
// boundary as they are: strings are std::string holding UTF-8 (unless a field
// says otherwise), lists are std::list, int is 32-bit, bool is one byte.
//
// The field order and types are the interface. Default construction leaves
// every string and list empty and every number and flag 0; copying copies
// every field deeply.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

// ---------------------------------------------------------------------------
// Callback record passed with every asynchronous call (both words 0 today).
struct CallbackInfo_s {
  void *callback = nullptr;
  void *context = nullptr;
};

// ---------------------------------------------------------------------------
// Result records. Results returned by the engine stay the engine's: the
// program copies what it keeps and never frees them.

// status 1 is success; httpStatus 0 means no answer came, 407 asks for proxy
// credentials.
struct ServerResponse {
  int reserved = 0;
  int status = 0;
  int httpStatus = 0;
  std::string message;
};

struct IDPResponse {
  std::string identityProvider;
  ServerResponse response;
};

// An empty user with message "SSO User does not exists" means the token
// belongs to nobody the service knows.
struct SSOUser {
  std::string user;
  std::string accountText;
  ServerResponse response;
};

// The SIP account for computer audio; the eleven texts are copied by position
// into the SIP wrapper's call configuration.
struct VOIPConfig {
  std::string attendeePin;
  std::string spare;
  std::string sipHost;
  std::string sipUser;
  std::string sipAccountExtra;
  std::string sipUserPassword;
  std::string conferenceInfoKey;
  std::string stunServer;
  std::string turnServer;
  std::string turnUser;
  std::string turnPassword;
  bool sipFlag = false;
  bool voipEnabled = false;
  ServerResponse response;
};

// ---------------------------------------------------------------------------
// Handle configuration and proxy records.

struct RestHandleConfig {
  std::string serverUrl;
  bool useProxy = false;
  std::string proxyHostPort;
  std::string proxyUser;
  std::string proxyPassword;
  std::string caFile;  // the CA bundle the server's certificate is checked against
};

struct RestProxySetting {
  std::string hostPort;
  std::string user;
  std::string password;
  bool useProxy = false;
};

// One messaging channel of the meeting. text[0] is the provider ("firebase",
// compared without regard to case, selects the Firebase form; anything else
// is PubNub); text[1] to text[10] are "text 1" to "text 10". Type 1 marks the
// channel that carries chat, the interrupt channel, the presenter-role
// channel and key-frame requests.
struct MessagingChannelInfo {
  std::string text[11];
  int payloadSize = 0;
  int type = 0;
};

// ---------------------------------------------------------------------------
// Channel events and callbacks. Callbacks run on the engine's threads; the
// record handed to them is valid only during the call.

// A control message of the interrupt channel.
struct CtrlIntrptMessage {
  std::string text0;
  std::string text1;
  std::string target;            // target participant id or instance id
  std::string senderInstanceId;  // instance id of the sending client
  std::string message;           // "Request", "Ack", "Accept" or "Reject"
  std::string kind;              // "MeetingHostRequest"
  int value6 = 0;
  int value7 = 0;
};

// A message of the presenter-role channel.
struct PresenterRoleEvent {
  std::string applicationId;
  std::string kind;      // "STATUS" or "ERROR"
  std::string senderId;  // application or viewer id of the sender
  std::string message;
  std::string recipientId;
  int value5 = 0;
  int value6 = 0;
};

// The proxy credential area handed to ChannelHttpErrorCallback: the user name
// at byte 0 and the password at byte 512, each NUL-terminated.
enum : int {
  kProxyCredentialBufferSize = 1024,
  kProxyCredentialFieldSize = 512,
};

typedef void (*InterruptChannelCallback)(void *userData, CtrlIntrptMessage *message);
typedef void (*PresenterRoleEventCallback)(void *userData, PresenterRoleEvent *event);
// On 407 the program writes the proxy credentials to use into the buffer
// before it returns; the engine reads them back.
typedef void (*ChannelHttpErrorCallback)(void *userData, int httpStatus, char *proxyCredentials);
typedef void (*KeyFrameRequestCallback)(void *userData);

struct InterruptChannelConfig {
  std::string displayName;     // first name, a space, last name
  std::string instanceId;      // decimal, 0 to 32766
  std::string provider;        // channel text 0
  std::string serviceAddress;  // channel text 2
  std::string pubNubText6;     // Firebase: empty
  std::string pubNubText5;     // Firebase: empty
  std::string channelText7;
  std::string meetingId;
  std::string meetingNumber;  // meeting numeric id in decimal
  void *userData = nullptr;
  ChannelHttpErrorCallback onHttpError = nullptr;
  InterruptChannelCallback onMessage = nullptr;
};

struct PresenterRoleChannelConfig {
  std::string applicationId;
  std::string provider;        // channel text 0
  std::string serviceAddress;  // channel text 2
  std::string pubNubText6;     // Firebase: empty
  std::string pubNubText5;     // Firebase: empty
  std::string pubNubText4;     // Firebase: empty
  std::string pubNubText3;     // Firebase: empty
  std::string channelText7;
  std::string channelText8;
  std::string meetingId;
  std::string meetingNumber;
  void *userData = nullptr;
  ChannelHttpErrorCallback onHttpError = nullptr;
  PresenterRoleEventCallback onEvent = nullptr;
};

struct ChannelHandleConfig {
  std::string participantNumber;
  std::string provider;        // channel text 0
  std::string serviceAddress;  // channel text 2
  std::string pubNubText4;     // Firebase: empty
  std::string pubNubText3;     // Firebase: empty
  std::string channelText;     // Firebase: text 7; PubNub: text 8
  std::string meetingId;
  std::string meetingNumber;
  void *userData = nullptr;
  ChannelHttpErrorCallback onHttpError = nullptr;
  KeyFrameRequestCallback onKeyFrameRequest = nullptr;
};

struct AuthTokenInfo {
  std::string token[4];
};

// ---------------------------------------------------------------------------
// Request records.

// Passed by value to the statistics uploads, by reference to the details call.
struct MeetingInfo {
  std::string meetingId;
  std::string meetingNumber;  // decimal, or empty
  std::string participantId;  // the own participant id in decimal
};

struct User {
  std::string firstName;
  std::string lastName;
  std::string signInName;  // the account text reported after sign-in
  std::string mobile;      // a phone participant's caller number
  std::string office;
  int userId = 0;
};

struct System_Info {
  std::string osName;
  std::string screenResolution;  // "1920x1080"
  std::string appVersion;
  std::list<std::string> extra;  // always empty
  std::string ipAddress;         // "127.0.0.1"
};

enum ClientType : int {
  ClientType_Desktop = 0,
};

// MuteUnMute receives the three fields as separate arguments.
struct MuteUnmuteInfo {
  std::string participantId;  // "0" with kind 0 for everybody
  bool mute = false;
  int kind = 0;  // 0 whole conference, 1 one participant
};

struct CallMEHost_s {
  std::string meetingId;
  std::string conferenceCode;
  std::string hostCode;
  std::string audioId;
  std::string billingCode;
  std::string phoneNumber;
  std::string defaultDialInNumber;
};

struct MeetingConference {
  std::string meetingId;
  std::string conferenceCode;
};

// The meeting's custom conference-call information. encryptedPassword and
// encryptedKey are Base64 texts; info and thirdText travel as Latin-1.
struct MeetingCustomInfo_s {
  int32_t setting1 = 0;
  int32_t setting2 = 0;
  bool passwordFlag = false;
  std::string encryptedPassword;
  bool infoFlag = false;
  std::string info;
  std::string encryptedKey;
  std::string thirdText;
  int32_t tollFree = 0;
};

// The host's conference settings: an int, then twelve flag bytes.
struct ConferencePreference {
  int32_t value = 0;
  uint8_t flags[12] = {};
};
enum : int { kConferencePreferenceTollFreeByte = 12 };  // byte offset in the record

// The account's settings: the account id, four flag bytes (byte 7 is the one
// the client changes), then the billing-code-required flag.
struct AccountSetting {
  int32_t accountId = 0;
  uint8_t flags[4] = {};
  int32_t billingCodeRequired = 0;
};
enum : int { kAccountSettingClientByte = 7 };  // byte offset in the record

enum PresenterRoleState : int {
  PresenterRoleState_Reset = 0,
  PresenterRoleState_Request = 1,
  PresenterRoleState_Accept = 2,
  PresenterRoleState_Reject = 3,
  PresenterRoleState_Start = 4,
  PresenterRoleState_Stop = 5,
};

enum RemoteControlState : int {
  RemoteControlState_Reset = 0,
  RemoteControlState_Request = 1,
  RemoteControlState_Accept = 2,
  RemoteControlState_Reject = 3,
  RemoteControlState_Start = 4,
  RemoteControlState_Stop = 5,
};

// ---------------------------------------------------------------------------
// Account and meeting record and its nested records.

struct ConferenceNumberEntry {
  int id = 0;
  std::string country;
  std::string location;
  std::string displayNumber;
  std::string callMeNumber;
  std::string extra1;
  std::string extra2;
  std::string extra3;
  bool isDefault = false;
};

struct DialInNumberEntry {
  int id = 0;
  std::string country;
  std::string location;
  std::string number;
  std::string extra1;
  std::string extra2;
  bool isDefault = false;
};

// The five state flags of a participant.
struct ParticipantFlags {
  bool talking = false;
  bool joined = false;
  bool linkedAudio = false;
  bool videoCapable = false;
  bool present = false;
};

struct ParticipantInfo {
  int participantId = 0;
  std::string role;  // "Host", "Attendee", "RemotePresenter", "ConferenceHost", ...
  int attendeePin = 0;
  int kind = 0;
  User user;
  std::string joinTime;
  std::string leaveTime;  // empty while present
  std::string networkAddress;
  bool muted = false;
  bool handRaised = false;
  int videoStreamParam = 0;
  ParticipantFlags flags;
  int secondParticipantNumber = 0;
  int videoViewState = 0;
};

struct VideoQualityProfile {
  std::string codec;
  int values[12] = {};  // values[7]: 1 marks a high screen-share quality profile
};
enum : int { kVideoQualityHighMarkIndex = 7 };

// One page of the composite video grid.
struct McuPageEntry {
  int viewerId = 0;
  int pageKey = 0;
  int flag1 = 0;
  int flag2 = 0;
};

struct IntTriple {
  int value[3] = {};
};

// Fields 30 to 43 of ConferenceInfo, copied as one unit.
struct MeetingProperties {
  int reserved30 = 0;
  int meetingNumericId = 0;  // sent in decimal with channels, uploads, role requests
  std::string meetingTopic;
  bool inPhoneCall = false;
  bool conferenceKindRestricted = false;  // only conference entries of kind 2 count
  bool meetingLocked = false;
  bool keyFrameRequested = false;
  std::string hostFirstName;
  std::string hostLastName;
  int meetingDurationMinutes = 0;  // 0 = unlimited
  bool screenShareActive = false;
  std::string sharingSessionToken;  // the seven texts that follow the sharing flag
  std::string sessionText2;
  std::string chatText1;
  std::string chatText2;
  std::string sessionText5;
  std::string sessionText6;
  std::string meetingLink;
  int recordingStatus = 0;  // 0 not recording, 1 recording
  bool mcuGridEnabled = false;
  int mcuGridMode = 0;
};

struct ConferenceInfo {
  ConferenceNumberEntry defaultConferenceNumber;
  DialInNumberEntry defaultDialInNumber;
  DialInNumberEntry defaultTollFreeNumber;
  ParticipantInfo hostParticipant;
  ParticipantInfo presenterParticipant;
  int reserved6 = 0;
  MessagingChannelInfo defaultChannel;
  std::string reserved8;
  int reserved9[12] = {};
  std::string reserved10[3];
  int reserved11[7] = {};
  User user;                              // the signed-in account
  std::string defaultTollNumber;          // join details, first part
  std::string usCanadaTollFreeNumber;     // join details, second part
  bool callMeEnabled = false;
  bool productEnabled = false;            // false fails the sign-in
  bool videoAllowed = false;
  bool backgroundReplacementAllowed = false;
  std::string meetingId;
  std::string conferenceCode;
  std::string hostCode;
  std::string sipCode;                    // handed to the SIP call configuration
  std::list<ConferenceNumberEntry> conferenceNumbers;  // first toll list
  std::list<DialInNumberEntry> dialInNumbers;          // second toll list
  std::list<DialInNumberEntry> tollFreeNumbers;        // toll-free numbers by country
  MeetingCustomInfo_s customInfo;
  std::string reserved27;
  AccountSetting accountSetting;
  ParticipantInfo self;  // its id is the user number of the interrupt channel and chat
  MeetingProperties properties;  // fields 30 to 43
  std::list<MessagingChannelInfo> channels;
  bool meetingStarted = false;
  std::string meetingText;       // sent with the audio-call statistics
  std::string meetingStartTime;  // UTC "yyyy-MM-ddTHH:mm:ss.zzz"
  bool selfMuted = false;
  bool autoRecord = false;
  int recordingMode = 0;
  bool conferenceState = false;  // the telephone audio conference runs
  bool conferenceLocked = false;
  int reserved53[5] = {};
  bool lectureMode = false;
  ConferencePreference conferenceSettings;
  int presenterId = 0;
  int remoteControlState = 0;  // 0 reset, 1 request, 4 start, 5 stop, others answers
  int remoteControlParticipantId = 0;
  std::string remoteControlText[4];  // [0]: the remote-control session id
  int presenterRoleState = 0;
  int presenterRoleParticipantId = 0;
  std::string reserved62;
  std::list<ParticipantInfo> webParticipants;         // merged by the participant panel
  std::list<ParticipantInfo> meetingParticipants;     // name, host and presence lookups
  std::list<ParticipantInfo> changedConferenceParticipants;  // merged by the panel
  std::list<ParticipantInfo> conferenceParticipants;  // mute and conference-host lookups
  std::string reserved67;
  int reserved68[3] = {};
  std::list<McuPageEntry> mcuPageList;
  std::list<IntTriple> reserved70;
  std::string videoCodec;  // "VP8" or "VP9"
  int videoWidth = 0;
  int videoHeight = 0;
  int videoBitrate = 0;  // bits per second
  int videoStreamMode = 0;
  int videoFrameRate = 0;
  int videoCpuUsed = 0;
  int videoOptions[4] = {};
  std::list<VideoQualityProfile> videoQualityProfiles;
  int chatMessageLimit = 0;
  int chatFileSizeLimit = 0;
  ServerResponse response;
  std::string detailsToken;  // handed back with the next details request
  std::string accountUserName;      // the account's user name (video access, key derivation)
  std::string serverPublicKeyPem;   // the server's RSA public key for meeting settings
};

// ---------------------------------------------------------------------------
// Statistics records: plain data copied byte for byte.

struct CommChannelStatistics {
  int32_t counters[4] = {};
  int64_t value = 0;
  uint8_t block[16] = {};
};
static_assert(sizeof(CommChannelStatistics) == 40, "CommChannelStatistics layout");

// Filled by the chat engine; the last 40 bytes are replaced by a fresh
// CommChannelStatistics before the upload.
struct MeetingStatistics {
  int32_t words[38] = {};
  CommChannelStatistics commChannel;
};
static_assert(sizeof(MeetingStatistics) == 192, "MeetingStatistics layout");
static_assert(offsetof(MeetingStatistics, commChannel) == 152, "MeetingStatistics layout");

// Encoder statistics of the screen share and of the camera, passed through.
struct ScreenShareStatistics {
  int32_t words[108] = {};
};
static_assert(sizeof(ScreenShareStatistics) == 432, "ScreenShareStatistics layout");

struct AudioCallStatistics {
  int32_t hostParticipantId = 0;
  char meetingText[128] = {};
  int32_t receivedPackets = 0;
  int32_t receivedBytes = 0;
  int32_t sentPackets = 0;
  int32_t sentBytes = 0;
  int32_t receivedPacketsLost = 0;
  int32_t sentPacketsLost = 0;
  int32_t padding = 0;
  double receiveJitterMax = 0;
  double receiveJitterAverage = 0;
  double sendJitterMax = 0;
  double sendJitterAverage = 0;
  double roundTripMax = 0;
  double roundTripAverage = 0;
  char rtpAddresses[128] = {};   // "local->remote", cut to 127 characters
  char rtcpAddresses[128] = {};  // "local->remote", cut to 127 characters
};
static_assert(sizeof(AudioCallStatistics) == 464, "AudioCallStatistics layout");
static_assert(offsetof(AudioCallStatistics, meetingText) == 4, "AudioCallStatistics layout");
static_assert(offsetof(AudioCallStatistics, receivedPackets) == 132, "AudioCallStatistics layout");
static_assert(offsetof(AudioCallStatistics, sentPacketsLost) == 152, "AudioCallStatistics layout");
static_assert(offsetof(AudioCallStatistics, receiveJitterMax) == 160, "AudioCallStatistics layout");
static_assert(offsetof(AudioCallStatistics, roundTripAverage) == 200, "AudioCallStatistics layout");
static_assert(offsetof(AudioCallStatistics, rtpAddresses) == 208, "AudioCallStatistics layout");
static_assert(offsetof(AudioCallStatistics, rtcpAddresses) == 336, "AudioCallStatistics layout");

// Statistics of a received stream, assembled from the viewer's three
// statistics records (one 184-byte block: packet statistics at 0, mouse
// statistics at 128, decoder statistics at 160) and three computed values.
// Each field is named after the block offset it is copied from.
struct ScreenViewerStatistics {
  uint8_t block0[16] = {};
  int32_t block48 = 0;
  int32_t block52 = 0;
  int32_t block56 = 0;
  int32_t block64 = 0;
  int64_t block72 = 0;
  int32_t block88 = 0;
  int32_t zero44 = 0;
  int64_t block80 = 0;
  int64_t block16 = 0;
  int32_t block24 = 0;
  int32_t block28 = 0;
  uint8_t block32[16] = {};
  int64_t block168 = 0;
  int32_t block160 = 0;
  int32_t block120 = 0;
  int64_t block176 = 0;
  int32_t framesShown = 0;
  int32_t zero116 = 0;
  double frameRate = 0;
  double renderDelay = 0;
  int32_t block128 = 0;
  int32_t block152 = 0;
  int32_t block136 = 0;
  int32_t zero148 = 0;
  int64_t block144 = 0;
  uint8_t block104[16] = {};
  int64_t block96 = 0;
};
static_assert(sizeof(ScreenViewerStatistics) == 184, "ScreenViewerStatistics layout");
static_assert(offsetof(ScreenViewerStatistics, block72) == 32, "ScreenViewerStatistics layout");
static_assert(offsetof(ScreenViewerStatistics, block80) == 48, "ScreenViewerStatistics layout");
static_assert(offsetof(ScreenViewerStatistics, block32) == 72, "ScreenViewerStatistics layout");
static_assert(offsetof(ScreenViewerStatistics, block168) == 88, "ScreenViewerStatistics layout");
static_assert(offsetof(ScreenViewerStatistics, framesShown) == 112, "ScreenViewerStatistics layout");
static_assert(offsetof(ScreenViewerStatistics, frameRate) == 120, "ScreenViewerStatistics layout");
static_assert(offsetof(ScreenViewerStatistics, block128) == 136, "ScreenViewerStatistics layout");
static_assert(offsetof(ScreenViewerStatistics, block144) == 152, "ScreenViewerStatistics layout");
static_assert(offsetof(ScreenViewerStatistics, block104) == 160, "ScreenViewerStatistics layout");
static_assert(offsetof(ScreenViewerStatistics, block96) == 176, "ScreenViewerStatistics layout");
static_assert(sizeof(ConferencePreference) == 16, "ConferencePreference layout");
static_assert(sizeof(AccountSetting) == 12, "AccountSetting layout");
