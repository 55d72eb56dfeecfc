/*
 * Hands out blank frames while a viewer's queued count lasts, and records starts, stops and
 * displays for a test to check.
 */
#pragma once

#include <QList>
#include <QMap>
#include <QSet>

#include "videowindows/videoframe.h"

// Queued frames per viewer, and the viewer starts and stops it was asked for.
class FakeFeeds : public VideoFeedSource {
 public:
  bool initializeRemoteVideoViewer(int viewerId, int) override {
    started << viewerId;
    // The call is logged first, so a repeated start returns false yet still shows in started.
    if (running.contains(viewerId)) return false;
    running.insert(viewerId);
    return true;
  }
  void uninitRemoteVideoViewer(int viewerId) override {
    stopped << viewerId;
    running.remove(viewerId);
  }
  bool fetchViewerFrame(int viewerId, RGBFrame &frame) override {
    // An unknown viewer counts as 0; with 2 queued, the third fetch fails and leaves frame
    // untouched.
    if (queued.value(viewerId) <= 0) return false;
    --queued[viewerId];
    frame.width = 64;
    frame.height = 48;
    // The trailing () zeroes all 12288 bytes; an array needs delete[], not the default deleter's
    // delete.
    frame.pixels = QSharedPointer<unsigned char>(new unsigned char[64 * 48 * 4](),
                                                 [](unsigned char *p) { delete[] p; });
    return true;
  }
  void frameDisplayed(int viewerId) override { ++displayed[viewerId]; }
  int meetingFrameRate() override { return frameRate; }

  int frameRate = 15;
  QList<int> started, stopped;
  QSet<int> running;
  QMap<int, int> queued, displayed;
};
