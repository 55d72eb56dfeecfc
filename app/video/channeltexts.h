#pragma once

#include <string>

#include "engine/quorvantis_abi.h"

// The texts of a meeting's messaging channels as the camera and the stream
// viewers number them: text 1 is the provider, texts 2 to 11 follow in
// declaration order.
namespace ChannelTexts {

// Text n (1 to 11) of the channel; empty outside that range.
std::string text(const MessagingChannelInfo &channel, int n);
// The provider, lower-cased, is "firebase".
bool isFirebase(const MessagingChannelInfo &channel);
// Where the capture publishes on the channel: the origin (text 3), with the
// publish path of texts firstText and secondText for PubNub origins.
std::string publishUrl(const MessagingChannelInfo &channel, int firstText, int secondText);
// The channel that carries key-frame requests: the first channel, replaced
// by every later one of type 1; null without channels.
const MessagingChannelInfo *keyFrameChannel(const ConferenceInfo &info);

}  // namespace ChannelTexts
