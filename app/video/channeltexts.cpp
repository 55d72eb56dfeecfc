/*
 * Maps one-based text numbers onto a channel's zero-based array, and builds on that numbering to
 * form publish addresses and choose a meeting's key-frame channel.
 */
#include "video/channeltexts.h"

#include <QString>

namespace ChannelTexts {

std::string text(const MessagingChannelInfo &channel, int n) {
  if (n < 1 || n > 11) return std::string();
  return channel.text[n - 1];
}

// With texts 4 and 5 holding "a" and "b", a PubNub origin gains "/publish/a/b/0"; another origin
// comes back unchanged.
std::string publishUrl(const MessagingChannelInfo &channel, int firstText, int secondText) {
  const std::string origin = text(channel, 3);
  if (origin.find("pubnub") == std::string::npos) return origin;
  return origin + "/publish/" + text(channel, firstText) + "/" + text(channel, secondText) + "/0";
}

bool isFirebase(const MessagingChannelInfo &channel) {
  return QString::fromStdString(channel.text[0]).toLower() == "firebase";
}

// The pointer refers into info.channels. Types 2, 1, 1 give the third channel.
const MessagingChannelInfo *keyFrameChannel(const ConferenceInfo &info) {
  const MessagingChannelInfo *picked = nullptr;
  for (const MessagingChannelInfo &channel : info.channels)
    if (!picked || channel.type == 1) picked = &channel;
  return picked;
}

}  // namespace ChannelTexts
