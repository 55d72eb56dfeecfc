#pragma once

#include <mediastreamer2/msfactory.h>

// The sound card of the bridge in a meeting of its own: what it "captures"
// and sends into the call is the simulated attendees talking (short voiced
// syllables, a few pitches, then a pause) mixed with what it "played", that
// is what the caller said, half a second later. So whoever calls hears the
// meeting and their own voice come back, with no sound hardware and no
// sound server. One call at a time.
namespace MeetingSound {

// The card's name as the core lists it.
extern const char kCardName[];  // "Meeting sound"

// Adds the card to the factory's sound cards; the core sees it after its
// next reload of the sound devices.
void registerCard(MSFactory *factory);

// The attendees' voices at one instant (seconds since the call's sound
// started): a 16-bit sample.
short attendeesAt(double seconds);

}  // namespace MeetingSound
