#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

#include "records/enginemetatypes.h"
#include "session/sessioncodes.h"

class PlixConferenceOperations;
class RemoteControlOperations;
class ScreenShareOperations;
class SharingSessionArea;

// The presenter role handed to another participant, remote control of a
// shared screen, and the remote-presenter launch that shares this computer
// for a viewer in a browser.
//
// The windows keep the dialogues' own states; this area relays the states
// to the server, keeps what the session needs of them (the role passed on,
// remote control granted, the event channel's state, this user sending
// input) and, for the remote presenter, follows the viewer's messages and
// meeting details. Control of this computer by the viewer starts only when
// the details name the launch's viewer as the controlling participant and
// the service issued a remote-control session; only the viewer's own
// messages are obeyed.
//
// GUI thread. Any of the objects given may be null: the area then keeps
// its state only.
class PresenterArea : public QObject {
  Q_OBJECT
 public:
  PresenterArea(PlixConferenceOperations *operations, RemoteControlOperations *remote, ScreenShareOperations *share,
                SharingSessionArea *sharing, std::function<QMap<QString, QString>()> channelTokens,
                QObject *parent);

  // --- Presenter role -------------------------------------------------------
  // Sends the state (0 reset to 5 stop) for the viewer; other values send nothing.
  void changePresenterRoleState(int state, QString viewerId);
  // A confirmed state: the role counts as passed on after a start only.
  void on_returnPresenterRole(PresenterRoleState state);
  // Ends remote control this user gives as the controlling side, then tells the video window.
  void endPresenterRole();

  // --- Remote control ---------------------------------------------------------
  // A confirmed state: control counts as granted after a start only.
  void on_returnRemoteControl(RemoteControlState state);
  bool isRemoteControlGranted() const { return m_remoteControlGranted; }
  // The event channel, as the controlled side (Recv) and as the controlling
  // side (Send). A close asked for is always confirmed once by
  // sig_remoteCtrlUninitDone, at once when no channel was open.
  void RemoteControlInitRecv();
  void RemoteControlInitSend();
  void RemoteUnInitRecv();
  void RemoteUnInitSend();
  void on_remoteCtrlUninitDone();
  RemoteControlChannelState getRemoteControlState() const { return m_remoteControlState; }
  bool isRemoteControlSending() const { return m_remoteControlSending; }
  void setRemoteControlSending(bool sending) { m_remoteControlSending = sending; }
  void updateScreenSharingText(bool show);
  // The Esc hot key in a meeting: an Esc the viewer injected is swallowed once.
  void on_hotKeyPressed();

  // --- Remote presenter ---------------------------------------------------------
  void setRemotePresenterIds(QString viewerId, QString applicationId);
  QString remotePresenterViewerId() const { return m_viewerId; }
  // The viewer's details were confirmed: opens the channel to the viewer.
  void on_PresenterRoleInit();
  void OnComplete_GetConferenceMeetingDetailsViewerTimer(pConferenceInfo info);
  void on_MessageReceivedFromViewer(QString message, QString senderId);
  void on_hotKeyForRemotePresenter();
  // Sends a message of the kind ("STATUS" or "ERROR") to the viewer.
  void sendMessageToViewer(const QString &message, const QString &kind);

  // A new meeting: no role passed, no control, and an open channel closed.
  void reset();

 signals:
  void sig_presenterRolePassed(PresenterRoleState state);
  void sig_updatePresenterRoleStateClosed();
  void sig_remoteControlState(RemoteControlState state);
  void sig_remoteCtrlUninitDone();
  void sig_unhideAllWindows(bool show);
  void sig_displayScreenSharingText(bool show);
  void sig_escapeKeyPressed();
  void sig_hotKeyEvent();
  void sig_presenterRoleCommInit();
  void sig_displayRemoteControlProgress(QString address, QString name);
  void sig_destroyRemoteControlProgress();
  void sig_shareStopFromBrowser();

 private:
  RemotePresenterControlState controlState() const;
  void setControlState(RemotePresenterControlState state);
  void setAppHideState(bool hidden);
  void openRemoteControlChannel(bool incoming);
  bool isViewerInControl(const ConferenceInfo &info) const;
  void showRemoteControlProgress(const ConferenceInfo &info);

  PlixConferenceOperations *m_operations;
  RemoteControlOperations *m_remote;
  ScreenShareOperations *m_share;
  SharingSessionArea *m_sharing;
  std::function<QMap<QString, QString>()> m_channelTokens;
  bool m_remoteControlGranted = false;
  bool m_remoteControlSending = false;
  RemoteControlChannelState m_remoteControlState = eRemoteControlIdle;
  bool m_remoteControlIncoming = false;  // the open channel is the controlled side's
  QString m_viewerId;
  QString m_applicationId;
};
