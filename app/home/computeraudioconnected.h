#pragma once

#include <QDialog>

#include "shell/framelessdrag.h"

class PlixConference;
class QFrame;
class QPushButton;
class QTimer;

// The drop-down of a connected audio leg (computer audio or a dial-in
// phone): mute or unmute me, mute or unmute everybody else, hang up. It
// shows the user's mute state from the session controller every second and
// keeps the home bar's audio button in step; a completed mute change or
// Esc asks its creator to close it (sig_closeAudioDialog). A change the
// server refused or left unanswered ends too: the buttons ask again.
// GUI thread.
class ComputerAudioConnected : public QDialog {
  Q_OBJECT
 public:
  ComputerAudioConnected(QWidget *parent, bool computerAudio);

 signals:
  void sig_closeAudioDialog();

 public slots:
  void on_hangUpComputerAudioButton_clicked();
  void on_muteMeButton_clicked();
  void on_muteThemButton_clicked();
  void on_muteUnmuteComplete();
  void on_muteUnmuteFailed();

 private slots:
  void on_updateMuteStatusTimer();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  void buildForm();
  void setBackground(bool muted, const QString &extra = QString());
  bool backgroundShows(const char *computerImage, const char *dialInImage) const;
  bool isRequestPending() const;

  PlixConference *controller;
  bool muteMeRequested = false, muteThemRequested = false, unmuteMeRequested = false, unmuteThemRequested = false;
  QPushButton *muteMeButton = nullptr, *muteThemButton = nullptr, *hangUpComputerAudioButton = nullptr;
  QFrame *backgroundFrame = nullptr;
  FramelessDrag drag;
  QTimer *muteStatusTimer = nullptr;
  int ownParticipantId = 0;
  bool computerAudio;
};
