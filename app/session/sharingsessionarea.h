#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include "session/sessioncodes.h"

class PlixConferenceOperations;
class ScreenShareOperations;

// The meeting's sharing session on the server, opened before and closed
// after the screen capture, and the presenter-role state that decides whether
// the user may share. GUI thread.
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
  // A new meeting: no presenter role passed on, no remote presenter session,
  // and a session's end stops the capture.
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
  QString selfParticipantId() const;

  PlixConferenceOperations *m_operations;
  ScreenShareOperations *m_share;
  const QMap<QString, QString> *m_channelTokens;
  bool m_presenterRolePassed = false;
  QString m_remotePresenterSessionId;
  RemotePresenterControlState m_remotePresenterControlState = eRemotePresenterIdle;
  bool m_stopCaptureOnSessionEnd = false;
};
