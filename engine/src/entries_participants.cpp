// Audio and participant actions, and the meeting's properties and settings.

#include <algorithm>
#include <cstdlib>

#include "engine/quorvantis_entrypoints.h"
#include "meetingaction.h"
#include "meetingcipher.h"
#include "recordtext.h"

using namespace qv;

namespace {

// Applies audio, hand, lock and settings changes to a meeting, each inside a meetingAction
// callback that names the access level it needs. Entries open to any signed-in user make a further
// check with mayActOn or isHost where they touch participants, while host-level ones go straight
// to the change. The meeting keeps web and phone participants in separate lists, and
// conferenceState is updated alongside the phone list. Ids arrive as text and become numbers here,
// with 0 for text that does not start with a number.
int idOf(const std::string &participantId) { return std::atoi(participantId.c_str()); }

// Mutes or unmutes both lists and remembers the choice in conferenceMuted. MuteUnMute uses it for
// the whole meeting, and SetConferenceMode uses it when lecture mode is switched on.
void setMuted(Meeting &meeting, bool mute) {
  meeting.conferenceMuted = mute;
  for (auto *list : {&meeting.web, &meeting.phone})
    for (MeetingParticipant &participant : *list) {
      // Skips hosts in both directions, so a host's own mute state survives. The role is compared
      // as a whole, so a "ConferenceHost" line added by CallMeHost is muted with the rest.
      if (participant.info.role == "Host") continue;
      participant.info.muted = mute;
      // A muted participant cannot be shown as talking. Unmuting does not set the flag back, since
      // being unmuted does not mean speaking.
      if (mute) participant.info.flags.talking = false;
    }
}

// Keeps the custom information a host sent. The password arrives
// RSA-enciphered with its key; the meeting keeps it enciphered with that key,
// the form every later meeting record carries.
void keepCustomInfo(Meeting &meeting, MeetingCustomInfo_s info, ServerResponse &result) {
  // Custom information without a password skips the key work and is stored directly, replacing an
  // earlier password with the empty one.
  if (!info.encryptedPassword.empty()) {
    const std::string privateKey = engine().service().serverPrivateKeyPem();
    const auto password = rsaDecryptBase64(privateKey, info.encryptedPassword);
    const auto key = rsaDecryptBase64(privateKey, info.encryptedKey);
    // Both values must decrypt, and the key must be exactly 16 bytes, the AES-128 key size.
    // Returning here comes before any write to the meeting, so a bad password leaves the previous
    // custom information in place.
    if (!password || !key || key->size() != 16) {
      setResponse(result, 200, 0, "Meeting password could not be read");
      return;
    }
    // Only the local copy is changed: info was taken by value, so the caller's record still holds
    // the RSA form.
    info.encryptedPassword = aesEcbEncryptBase64(*key, *password);
  }
  // The transport key has served its purpose and is dropped before the record is stored, so it
  // does not travel with the meeting's custom information.
  info.encryptedKey.clear();
  meeting.customInfo = info;
}

}  // namespace

ServerResponse *MuteUnMute(int handle, const std::string &meetingId, const std::string &conferenceCode,
                           std::string &participantId, int32_t mute, int kind, void *, void *) {
  return meetingAction("MuteUnMute", handle, {meetingId, conferenceCode, participantId, argText(int(mute)), argText(kind)},
                       meetingId, Access::SignedIn, [&](Meeting &meeting, ServerResponse &result, Handle &h) {
                         // Kind 1 addresses one participant; any other value means the whole
                         // meeting and is reserved for the host. The signed-in access level alone
                         // is not enough for that, hence the explicit isHost test.
                         if (kind != 1) {
                           if (!engine().service().isHost(h, meeting))
                             setResponse(result, 200, 2, "Only the meeting host can do this");
                           else
                             setMuted(meeting, mute != 0);
                           return;
                         }
                         const int id = idOf(participantId);
                         if (!mayActOn(meeting, h, id, result)) return;
                         // Lecture mode blocks unmuting only. A participant may still mute at any
                         // time, and the host may still unmute a single person while the mode
                         // stays on.
                         if (!mute && meeting.lectureMode && !engine().service().isHost(h, meeting)) {
                           setResponse(result, 200, 0, "Lecture mode: only the host can unmute");
                           return;
                         }
                         // The result is used without a null test, so this relies on mayActOn
                         // having returned false for an id that is not in the meeting. Keep that
                         // check ahead of this line.
                         MeetingParticipant *participant = Service::findParticipant(meeting, id);
                         participant->info.muted = mute != 0;
                         if (mute) participant->info.flags.talking = false;
                       });
}

ServerResponse *LowerAllHands(int handle, const std::string &meetingId, const std::string &conferenceCode, void *,
                              void *) {
  return meetingAction("LowerAllHands", handle, {meetingId, conferenceCode}, meetingId, Access::Host,
                       [](Meeting &meeting, ServerResponse &, Handle &) {
                         // The list holds pointers to the meeting's own vectors, so the loop
                         // changes the stored participants and not copies.
                         for (auto *list : {&meeting.web, &meeting.phone})
                           for (MeetingParticipant &participant : *list) participant.info.handRaised = false;
                       });
}

ServerResponse *LowerParticipantHand(int handle, const std::string &meetingId, const std::string &conferenceCode,
                                     const std::string &participantId, void *, void *) {
  return meetingAction("LowerParticipantHand", handle, {meetingId, conferenceCode, participantId}, meetingId,
                       Access::SignedIn, [&](Meeting &meeting, ServerResponse &result, Handle &h) {
                         // The lookup is dereferenced directly and therefore must stay behind the
                         // mayActOn test, which also fills in the response on refusal.
                         if (mayActOn(meeting, h, idOf(participantId), result))
                           Service::findParticipant(meeting, idOf(participantId))->info.handRaised = false;
                       });
}

ServerResponse *UnmuteParticipantWithLowerHand(int handle, const std::string &meetingId,
                                               const std::string &conferenceCode, const std::string &participantId,
                                               void *, void *) {
  return meetingAction("UnmuteParticipantWithLowerHand", handle, {meetingId, conferenceCode, participantId},
                       meetingId, Access::Host, [&](Meeting &meeting, ServerResponse &result, Handle &) {
                         // There is no mayActOn call on this host-level path, so an unknown id has
                         // to be caught here before the pointer is used.
                         MeetingParticipant *participant = Service::findParticipant(meeting, idOf(participantId));
                         if (!participant) {
                           setResponse(result, 200, 5, "Invalid Meeting Participant");
                           return;
                         }
                         participant->info.muted = false;
                         participant->info.handRaised = false;
                       });
}

ServerResponse *HangUpParticipant(int handle, const std::string &meetingId, const std::string &conferenceCode,
                                  const std::string &participantId, void *, void *) {
  return meetingAction("HangUpParticipant", handle, {meetingId, conferenceCode, participantId}, meetingId,
                       Access::Host, [&](Meeting &meeting, ServerResponse &result, Handle &) {
                         const int id = idOf(participantId);
                         // The size before the erase is the only way to tell afterwards whether a
                         // line was removed. With three lines and an unknown id the size stays 3,
                         // and the caller gets code 5.
                         const auto before = meeting.phone.size();
                         meeting.phone.erase(std::remove_if(meeting.phone.begin(), meeting.phone.end(),
                                                            [id](const MeetingParticipant &p) {
                                                              return p.info.participantId == id;
                                                            }),
                                             meeting.phone.end());
                         if (meeting.phone.size() == before) setResponse(result, 200, 5, "Invalid Meeting Participant");
                         // The conference counts as running while at least one phone line remains.
                         // Hanging up one of two lines keeps it true; hanging up the last one
                         // makes it false. Web participants do not count.
                         meeting.conferenceState = !meeting.phone.empty();
                       });
}

// The service dials the given number and adds the line to the conference.
ServerResponse *CallMeHost(int handle, CallMEHost_s *request, void *, void *) {
  // Copying turns a null request into an empty record, whose empty meeting id then goes through
  // the normal meeting lookup.
  const CallMEHost_s call = request ? *request : CallMEHost_s();
  return meetingAction("CallMeHost", handle, {recordText(call)}, call.meetingId, Access::SignedIn,
                       [&](Meeting &meeting, ServerResponse &result, Handle &h) {
                         // Checked before an id is requested, so a refused call uses up no
                         // participant id and adds no line.
                         if (call.phoneNumber.empty()) {
                           setResponse(result, 200, 0, "Phone number missing");
                           return;
                         }
                         MeetingParticipant line;
                         // Ties the new line to the calling handle, in the same way that other
                         // participants carry the handle they belong to.
                         line.handleId = h.id;
                         line.info.participantId = engine().service().newParticipantId();
                         line.info.role = engine().service().isHost(h, meeting) ? "ConferenceHost" : "ConferenceAttendee";
                         line.info.user.mobile = call.phoneNumber;
                         line.info.joinTime = Service::utcNow();
                         line.info.flags.joined = line.info.flags.present = line.info.flags.linkedAudio = true;
                         meeting.phone.push_back(line);
                         // Set together with the push so that conferenceState agrees with a phone
                         // list that is no longer empty.
                         meeting.conferenceState = true;
                       });
}

ServerResponse *EndConference(int handle, const std::string &meetingId, const std::string &conferenceCode, void *,
                              void *) {
  return meetingAction("EndConference", handle, {meetingId, conferenceCode}, meetingId, Access::Host,
                       [](Meeting &meeting, ServerResponse &, Handle &) {
                         // Drops the phone lines only. Web participants stay in the meeting, and
                         // the lock, mute and lecture settings keep their values.
                         meeting.phone.clear();
                         meeting.conferenceState = false;
                       });
}

ServerResponse *UpdateBillingCode(int handle, const std::string &meetingId, const std::string &meetingNumber,
                                  const std::string &billingCode, void *, void *) {
  return meetingAction("UpdateBillingCode", handle, {meetingId, meetingNumber, billingCode}, meetingId,
                       Access::SignedIn, [&](Meeting &, ServerResponse &result, Handle &) {
                         // Accepts digits only: "0042" passes, while "12-3" and the empty string
                         // are refused. The empty test is needed because find_first_not_of finds
                         // nothing wrong in an empty string. A valid code leaves the meeting
                         // unchanged.
                         if (billingCode.empty() || billingCode.find_first_not_of("0123456789") != std::string::npos)
                           setResponse(result, 200, 0, "Invalid billing code");
                       });
}

ServerResponse *SetMeetingTopic(int handle, const std::string &meetingId, const std::string &topic, void *, void *) {
  return meetingAction("SetMeetingTopic", handle, {meetingId, topic}, meetingId, Access::Host,
                       [&](Meeting &meeting, ServerResponse &, Handle &) { meeting.properties.meetingTopic = topic; });
}

ServerResponse *LockMeeting(int handle, const std::string &meetingId, bool lock, void *, void *) {
  return meetingAction("LockMeeting", handle, {meetingId, argText(lock)}, meetingId, Access::Host,
                       [&](Meeting &meeting, ServerResponse &, Handle &) { meeting.properties.meetingLocked = lock; });
}

ServerResponse *LockConference(int handle, const std::string &meetingId, const std::string &conferenceCode, bool lock,
                               void *, void *) {
  // The conference lock is a separate flag from the meetingLocked property that LockMeeting sets,
  // and neither call changes the other.
  return meetingAction("LockConference", handle, {meetingId, conferenceCode, argText(lock)}, meetingId, Access::Host,
                       [&](Meeting &meeting, ServerResponse &, Handle &) { meeting.conferenceLocked = lock; });
}

ServerResponse *SetConferenceMode(int handle, const std::string &meetingId, const std::string &conferenceCode,
                                  bool lectureMode, void *, void *) {
  return meetingAction("SetConferenceMode", handle, {meetingId, conferenceCode, argText(lectureMode)}, meetingId,
                       Access::Host, [&](Meeting &meeting, ServerResponse &, Handle &) {
                         meeting.lectureMode = lectureMode;
                         // Switching lecture mode on mutes everyone whose role is not "Host".
                         // Switching it off does not unmute anyone; it only lifts the refusal in
                         // MuteUnMute, so participants can then unmute themselves.
                         if (lectureMode) setMuted(meeting, true);
                       });
}

ServerResponse *SendMeetingCustomInformation(int handle, const std::string &meetingId, MeetingCustomInfo_s *customInfo,
                                             void *, void *) {
  const MeetingCustomInfo_s info = customInfo ? *customInfo : MeetingCustomInfo_s();
  // The two text fields are listed separately beside the record text. The change itself depends on
  // keepCustomInfo, which stores nothing if the password cannot be read.
  return meetingAction("SendMeetingCustomInformation", handle, {meetingId, recordText(info), info.info, info.thirdText},
                       meetingId, Access::Host,
                       [&](Meeting &meeting, ServerResponse &result, Handle &) { keepCustomInfo(meeting, info, result); });
}

ServerResponse *SendMeetingConferenceSettings(int handle, const std::string &meetingId,
                                              const std::string &conferenceCode, MeetingCustomInfo_s *customInfo,
                                              ConferencePreference *preference, AccountSetting *accountSetting, void *,
                                              void *) {
  // Each of the three optional records is copied, and a null pointer becomes a default record. A
  // null preference therefore resets the stored one and does not leave it alone.
  const MeetingCustomInfo_s info = customInfo ? *customInfo : MeetingCustomInfo_s();
  const ConferencePreference settings = preference ? *preference : ConferencePreference();
  const AccountSetting account = accountSetting ? *accountSetting : AccountSetting();
  return meetingAction("SendMeetingConferenceSettings", handle,
                       {meetingId, conferenceCode, recordText(info), info.info, info.thirdText,
                        argBytes(&settings, sizeof settings), argBytes(&account, sizeof account)},
                       meetingId, Access::Host, [&](Meeting &meeting, ServerResponse &result, Handle &) {
                         keepCustomInfo(meeting, info, result);
                         // keepCustomInfo reports failure only through the response, so the status
                         // is what shows it. Stopping here keeps the preference and account
                         // setting from changing when the custom information was rejected.
                         if (result.status != 1) return;
                         meeting.preference = settings;
                         // The constant is reduced by 4 to index flags, so it must be at least 4:
                         // a value of 6 would read flags[2]. Only this one element of the account
                         // record is kept.
                         meeting.accountSettingClientByte = account.flags[kAccountSettingClientByte - 4];
                       });
}

// Calls serve without looking up the meeting, and the empty handler changes no state; the page key
// appears only as an argument. UnSubscribeMCUPage mirrors it.
ServerResponse *SubscribeMCUPage(int handle, const std::string &meetingId, int pageKey, void *, void *) {
  return serve<ServerResponse>("SubscribeMCUPage", handle, {meetingId, argText(pageKey)},
                               [](ServerResponse &, Handle &) {});
}

ServerResponse *UnSubscribeMCUPage(int handle, const std::string &meetingId, int pageKey, void *, void *) {
  return serve<ServerResponse>("UnSubscribeMCUPage", handle, {meetingId, argText(pageKey)},
                               [](ServerResponse &, Handle &) {});
}
