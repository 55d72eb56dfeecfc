#pragma once

#include <QDialog>

#include "shell/framelessdrag.h"

class PlixConference;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The "Ready to join?" dialog: computer audio and/or video, "Join by Phone",
// or "Join Without Audio". The two picture choices go to the session
// controller, which re-emits them to the home bar; leaving without audio
// (the link, the hidden close button or Esc) is reported by
// sig_closeCallConnectionDialog(). While computer audio is configured for
// the meeting the sound devices are checked every half second and a red
// banner names a missing microphone or speaker; it warns, it never blocks a
// choice. close() only hides the dialog; its creator deletes it. GUI thread.
class VoiceConnection : public QDialog {
  Q_OBJECT
 public:
  explicit VoiceConnection(QWidget *parent);

 signals:
  void sig_closeCallConnectionDialog();
  // Declared for the creator; the computer-audio choice goes through the
  // controller.
  void sig_displayComputerAudioSettingsDialog();

 public slots:
  void on_closeButton_clicked();
  void on_joinWithoutAudio_clicked();
  void on_joinByPhoneButton_clicked();
  void onAudioDeviceConnectedStatus();
  void on_audioVideoButton_clicked();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void buildForm();
  // The picture, tooltip and subtitle for the two controller flags; the
  // device check's variant outlines the other rows and names the fourth
  // "PC Audio".
  void applyChoiceLook(bool afterDeviceCheck);
  void stopDeviceChecks();
  void showBanner(bool show);

  PlixConference *controller;
  QFrame *backgroundFrame = nullptr;
  QPushButton *audioVideoButton = nullptr, *joinByPhoneButton = nullptr, *joinWithoutAudio = nullptr;
  QPushButton *closeButton = nullptr;
  QLabel *connectTitle = nullptr, *subTitle = nullptr, *errorText = nullptr;
  QFrame *errorFrame = nullptr;
  FramelessDrag drag;
  QTimer *deviceStatusTimer = nullptr;
};
