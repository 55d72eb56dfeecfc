#pragma once

#include "shell/pendingwindow.h"

// The meeting's chat and participant panel. Not built yet: the home window
// creates it after the first completed sign-in and connects its signals; it
// shows nothing. GUI thread.
class ChatDialog : public PendingWindow {
  Q_OBJECT
 public:
  explicit ChatDialog(QWidget *parent);

 signals:
  void sig_chatHTTPError(QString errorText);
  void sig_chatBubble(bool showBubble);
  void sig_screenScreenShareCanStart();
  void sig_restoreChatButton();
  void sig_remoteVideoInitlaunchVideoDialog();
  void sig_destroyVideoCallingScreen();
};
