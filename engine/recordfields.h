/*
 * Gives every record listed here a visitFields overload that walks its members, so code that
 * handles records generically needs no function per type. A caller passes a record and a visitor,
 * and the overload for that record calls the visitor once per listed field with the field's name
 * and a reference to the field. Nothing recurses here: a field that is itself a record or a list
 * reaches the visitor whole, and the visitor decides whether to go deeper, as toJson and fromJson
 * do. Both helper macros are undefined at the end, so new lists belong above that point.
 */
#pragma once

// The field lists of the engine records, written once. visitFields(record, v)
// calls v("name", field) for every field in declaration order; it works on
// const and non-const records. Used to turn records into JSON and back
// (engine/recordjson.h) for scripts, the call journal and tests.

#include <type_traits>

#include "engine/quorvantis_abi.h"

// All overloads take the same two parameters, so only the enable_if tells them apart: R must be
// exactly Type once const is removed. R is deduced with its const, which is why one template
// serves both reading and writing; a const record hands out const fields. A call with another
// type, a class derived from Type included, finds no overload and drops out quietly in a SFINAE
// check, which IsRecord in engine/recordjson.h relies on. The field list is pasted into the body,
// so its entries must use the names r and v.
#define QV_RECORD_FIELDS(Type, ...)                                                            \
  template <class R, class V,                                                                  \
            std::enable_if_t<std::is_same<std::remove_const_t<R>, Type>::value, int> = 0>      \
  void visitFields(R &r, V &&v) {                                                              \
    __VA_ARGS__                                                                                \
  }
// Turns one entry into one complete statement: QV_F(token) becomes v("token", r.token); with its
// own semicolon, so entries stand side by side without commas. The member's spelling is also the
// text the visitor gets, and engine/recordjson.h uses that text as the JSON key, so renaming a
// member here changes the JSON that scripts and data files must use. The field is passed as an
// lvalue, which lets a visitor such as the one in fromJson assign to it. Since r depends on a
// template parameter, a misspelt member is reported only once some code visits that record.
#define QV_F(name) v(#name, r.name);

// Each list names the members of its record by hand, and nothing here checks it for completeness.
// A member left out still compiles but is not visited, so JSON neither shows it nor sets it and
// firstMistypedField does not look at it. A type without a list is no record to IsRecord, so the
// record cases in engine/recordjson.h do not apply to it. The order of entries is the order of
// visits, which decides which of several mistyped fields is reported first. The growing
// indentation means nothing; all entries of a list are on one level.
QV_RECORD_FIELDS(ServerResponse, QV_F(reserved) QV_F(status) QV_F(httpStatus) QV_F(message))
QV_RECORD_FIELDS(IDPResponse, QV_F(identityProvider) QV_F(response))
QV_RECORD_FIELDS(SSOUser, QV_F(user) QV_F(accountText) QV_F(response))
QV_RECORD_FIELDS(VOIPConfig, QV_F(attendeePin) QV_F(spare) QV_F(sipHost) QV_F(sipUser)
                     QV_F(sipAccountExtra) QV_F(sipUserPassword) QV_F(conferenceInfoKey)
                         QV_F(stunServer) QV_F(turnServer) QV_F(turnUser) QV_F(turnPassword)
                             QV_F(sipFlag) QV_F(voipEnabled) QV_F(response))
QV_RECORD_FIELDS(RestHandleConfig, QV_F(serverUrl) QV_F(useProxy) QV_F(proxyHostPort)
                                       QV_F(proxyUser) QV_F(proxyPassword) QV_F(caFile))
QV_RECORD_FIELDS(RestProxySetting, QV_F(hostPort) QV_F(user) QV_F(password) QV_F(useProxy))
QV_RECORD_FIELDS(MessagingChannelInfo, QV_F(text) QV_F(payloadSize) QV_F(type))
QV_RECORD_FIELDS(CtrlIntrptMessage, QV_F(text0) QV_F(text1) QV_F(target) QV_F(senderInstanceId)
                                        QV_F(message) QV_F(kind) QV_F(value6) QV_F(value7))
QV_RECORD_FIELDS(PresenterRoleEvent, QV_F(applicationId) QV_F(kind) QV_F(senderId) QV_F(message)
                                         QV_F(recipientId) QV_F(value5) QV_F(value6))
QV_RECORD_FIELDS(InterruptChannelConfig,
                 QV_F(displayName) QV_F(instanceId) QV_F(provider) QV_F(serviceAddress)
                     QV_F(pubNubText6) QV_F(pubNubText5) QV_F(channelText7) QV_F(meetingId)
                         QV_F(meetingNumber))
QV_RECORD_FIELDS(PresenterRoleChannelConfig,
                 QV_F(applicationId) QV_F(provider) QV_F(serviceAddress) QV_F(pubNubText6)
                     QV_F(pubNubText5) QV_F(pubNubText4) QV_F(pubNubText3) QV_F(channelText7)
                         QV_F(channelText8) QV_F(meetingId) QV_F(meetingNumber))
QV_RECORD_FIELDS(ChannelHandleConfig,
                 QV_F(participantNumber) QV_F(provider) QV_F(serviceAddress) QV_F(pubNubText4)
                     QV_F(pubNubText3) QV_F(channelText) QV_F(meetingId) QV_F(meetingNumber))
QV_RECORD_FIELDS(AuthTokenInfo, QV_F(token))
QV_RECORD_FIELDS(MeetingInfo, QV_F(meetingId) QV_F(meetingNumber) QV_F(participantId))
QV_RECORD_FIELDS(User, QV_F(firstName) QV_F(lastName) QV_F(signInName) QV_F(mobile)
                           QV_F(office) QV_F(userId))
QV_RECORD_FIELDS(System_Info, QV_F(osName) QV_F(screenResolution) QV_F(appVersion) QV_F(extra)
                                  QV_F(ipAddress))
QV_RECORD_FIELDS(MuteUnmuteInfo, QV_F(participantId) QV_F(mute) QV_F(kind))
QV_RECORD_FIELDS(CallMEHost_s, QV_F(meetingId) QV_F(conferenceCode) QV_F(hostCode) QV_F(audioId)
                                   QV_F(billingCode) QV_F(phoneNumber) QV_F(defaultDialInNumber))
QV_RECORD_FIELDS(MeetingConference, QV_F(meetingId) QV_F(conferenceCode))
QV_RECORD_FIELDS(MeetingCustomInfo_s, QV_F(setting1) QV_F(setting2) QV_F(passwordFlag)
                                          QV_F(encryptedPassword) QV_F(infoFlag) QV_F(info)
                                              QV_F(encryptedKey) QV_F(thirdText) QV_F(tollFree))
QV_RECORD_FIELDS(ConferencePreference, QV_F(value) QV_F(flags))
QV_RECORD_FIELDS(AccountSetting, QV_F(accountId) QV_F(flags) QV_F(billingCodeRequired))
QV_RECORD_FIELDS(ConferenceNumberEntry, QV_F(id) QV_F(country) QV_F(location) QV_F(displayNumber)
                                            QV_F(callMeNumber) QV_F(extra1) QV_F(extra2)
                                                QV_F(extra3) QV_F(isDefault))
QV_RECORD_FIELDS(DialInNumberEntry, QV_F(id) QV_F(country) QV_F(location) QV_F(number)
                                        QV_F(extra1) QV_F(extra2) QV_F(isDefault))
QV_RECORD_FIELDS(ParticipantFlags, QV_F(talking) QV_F(joined) QV_F(linkedAudio)
                                       QV_F(videoCapable) QV_F(present))
QV_RECORD_FIELDS(ParticipantInfo,
                 QV_F(participantId) QV_F(role) QV_F(attendeePin) QV_F(kind) QV_F(user)
                     QV_F(joinTime) QV_F(leaveTime) QV_F(networkAddress) QV_F(muted)
                         QV_F(handRaised) QV_F(videoStreamParam) QV_F(flags)
                             QV_F(secondParticipantNumber) QV_F(videoViewState))
QV_RECORD_FIELDS(VideoQualityProfile, QV_F(codec) QV_F(values))
QV_RECORD_FIELDS(McuPageEntry, QV_F(viewerId) QV_F(pageKey) QV_F(flag1) QV_F(flag2))
QV_RECORD_FIELDS(IntTriple, QV_F(value))
QV_RECORD_FIELDS(MeetingProperties,
                 QV_F(reserved30) QV_F(meetingNumericId) QV_F(meetingTopic) QV_F(inPhoneCall)
                     QV_F(conferenceKindRestricted) QV_F(meetingLocked) QV_F(keyFrameRequested)
                         QV_F(hostFirstName) QV_F(hostLastName) QV_F(meetingDurationMinutes)
                             QV_F(screenShareActive) QV_F(sharingSessionToken)
                                 QV_F(sessionText2) QV_F(chatText1) QV_F(chatText2)
                                     QV_F(sessionText5) QV_F(sessionText6) QV_F(meetingLink)
                                         QV_F(recordingStatus) QV_F(mcuGridEnabled)
                                             QV_F(mcuGridMode))
QV_RECORD_FIELDS(
    ConferenceInfo,
    QV_F(defaultConferenceNumber) QV_F(defaultDialInNumber) QV_F(defaultTollFreeNumber)
        QV_F(hostParticipant) QV_F(presenterParticipant) QV_F(reserved6) QV_F(defaultChannel)
            QV_F(reserved8) QV_F(reserved9) QV_F(reserved10) QV_F(reserved11) QV_F(user)
                QV_F(defaultTollNumber) QV_F(usCanadaTollFreeNumber) QV_F(callMeEnabled)
                    QV_F(productEnabled) QV_F(videoAllowed) QV_F(backgroundReplacementAllowed)
                        QV_F(meetingId) QV_F(conferenceCode) QV_F(hostCode) QV_F(sipCode)
                            QV_F(conferenceNumbers) QV_F(dialInNumbers) QV_F(tollFreeNumbers)
                                QV_F(customInfo) QV_F(reserved27) QV_F(accountSetting) QV_F(self)
                                    QV_F(properties) QV_F(channels) QV_F(meetingStarted)
                                        QV_F(meetingText) QV_F(meetingStartTime) QV_F(selfMuted)
                                            QV_F(autoRecord) QV_F(recordingMode)
                                                QV_F(conferenceState) QV_F(conferenceLocked)
                                                    QV_F(reserved53) QV_F(lectureMode)
                                                        QV_F(conferenceSettings)
                                                            QV_F(presenterId)
                                                                QV_F(remoteControlState)
    QV_F(remoteControlParticipantId) QV_F(remoteControlText) QV_F(presenterRoleState)
        QV_F(presenterRoleParticipantId) QV_F(reserved62) QV_F(webParticipants)
            QV_F(meetingParticipants) QV_F(changedConferenceParticipants)
                QV_F(conferenceParticipants) QV_F(reserved67) QV_F(reserved68) QV_F(mcuPageList)
                    QV_F(reserved70) QV_F(videoCodec) QV_F(videoWidth) QV_F(videoHeight)
                        QV_F(videoBitrate) QV_F(videoStreamMode) QV_F(videoFrameRate)
                            QV_F(videoCpuUsed) QV_F(videoOptions) QV_F(videoQualityProfiles)
                                QV_F(chatMessageLimit) QV_F(chatFileSizeLimit) QV_F(response)
                                    QV_F(detailsToken) QV_F(accountUserName)
                                        QV_F(serverPublicKeyPem))

#undef QV_F
#undef QV_RECORD_FIELDS
