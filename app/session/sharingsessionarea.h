#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include "session/sessioncodes.h"

class PlixConferenceOperations;
class ScreenShareOperations;

// The meeting's sharing session on the server, opened before and closed
// after the screen capture, and the presenter-role state that decides whether
// the user may share.
//
// One request to the server runs at a time, and the user's order wins: a
// stop asked for while the session opens is sent once the server has
// answered the opening (and no capture starts), a start asked for while the
// session closes once the close is answered; of what is asked meanwhile only
// the last request counts. A request the server leaves unanswered, or that
// cannot be sent, ends as a failed one. GUI thread.
class SharingSessionArea : public QObject {
  Q_OBJECT
 public:
  // operations, share: where the session and the capture go; null keeps the
  // state only. channelTokens: channel name to token, handed to the capture;
  // it outlives the area.
  SharingSessionArea(PlixConferenceOperations *operations, ScreenShareOperations *share,
                     const QMap<QString, QString> *channelTokens, QObject *parent);

  // Opens the session unless the presenter role was passed on.
  void screenShareStart();
  void screenShareStartAgain();
  // Closes the session; stopCapture: its end also stops the capture.
  void screenShareStop(bool stopCapture);
  // The capture reports its start later, through the share's own signal.
  void OnComplete_StartSession(bool success, QString token);
  // Whatever the server answered, the capture stops when the caller asked.
  void OnComplete_EndSession(bool success);
  // A stop was asked for since the last opening went out: a capture that
  // starts now is about to be stopped, and its start is not reported.
  bool isStopAsked() const { return m_stopAsked; }
  // A new meeting: no presenter role passed on, no remote presenter session,
  // no start of the last meeting still to be sent, and a session's end stops
  // the capture.
  void reset();

  bool isPresenterRolePassed() const { return m_presenterRolePassed; }
  void setPresenterRolePassed(bool passed) { m_presenterRolePassed = passed; }
  // The remote presenter's session, under which its sharing sessions open.
  void setRemotePresenterSessionId(QString sessionId) { m_remotePresenterSessionId = sessionId; }
  RemotePresenterControlState remotePresenterControlState() const { return m_remotePresenterControlState; }
  void setRemotePresenterControlState(RemotePresenterControlState state) { m_remotePresenterControlState = state; }
  QString remotePresenterSessionId() const { return m_remotePresenterSessionId; }

 signals:
  void sig_sessionStarted(bool started);

 private:
  enum class Request { None, Start, StartAgain, End };
  static bool opens(Request request) { return request == Request::Start || request == Request::StartAgain; }
  // Sends the request now, or keeps it for when the running one is answered.
  void ask(Request request);
  void send(Request request);
  QString selfParticipantId() const;

  PlixConferenceOperations *m_operations;
  ScreenShareOperations *m_share;
  const QMap<QString, QString> *m_channelTokens;
  bool m_presenterRolePassed = false;
  QString m_remotePresenterSessionId;
  RemotePresenterControlState m_remotePresenterControlState = eRemotePresenterIdle;
  // Of the close running or kept: its end stops the capture too.
  bool m_stopCaptureOnSessionEnd = false;
  Request m_running = Request::None;  // the request whose answer is awaited
  Request m_next = Request::None;     // asked for meanwhile
  quint64 m_sent = 0;                 // requests sent so far, refused ones too
  bool m_stopAsked = false;
};
