#pragma once

// The simulated service's road from the own screen share to the meeting's
// shared-screen viewers: the share publishes each captured frame here and
// every shared-screen viewer shows the latest one. Any thread.

#include <vector>

namespace qv {

// pixels: width x height, 4 bytes per pixel (B, G, R, A).
void publishSharedFrame(std::vector<unsigned char> pixels, int width, int height);
// The latest frame; false (nothing changed) while no share sends.
bool latestSharedFrame(std::vector<unsigned char> &pixels, int &width, int &height);
void clearSharedFrame();

// Stops the own screen share, if one runs (tests).
void resetScreenShare();

}  // namespace qv
