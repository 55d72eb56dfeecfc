#pragma once

#include <QDialog>

#include "shell/framelessdrag.h"

class PlixConference;
class QFrame;
class QPushButton;

// The drop-down under the audio button while no audio is connected: up to
// three picture buttons, computer audio, dial in by phone and call my phone,
// by whether computer audio is configured for the meeting and whether the
// call-me service may be offered. A click becomes one request to the session
// controller; every click and Esc ask the creator to remove the drop-down
// (sig_closeAudioMenuDialog). Never built without computer audio and
// without call-me. GUI thread.
class AudioSettingsMenu : public QDialog {
  Q_OBJECT
 public:
  AudioSettingsMenu(QWidget *parent, bool callMeAvailable);

  // Over the video window while a video call runs, else right-aligned below
  // the parent; the bar's other drop-downs follow the same rule.
  void positionDropDownDialog();

 signals:
  void sig_closeAudioMenuDialog();

 public slots:
  void on_callMyPhone_clicked();
  void on_computerAudio_clicked();
  void on_dialInByPhone_clicked();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void style(QPushButton *button, const QString &image, const QString &toolTip);

  PlixConference *controller;
  bool voipEnabled;
  QPushButton *computerAudio = nullptr, *dialInByPhone = nullptr, *callMyPhone = nullptr;
  QFrame *backgroundFrame = nullptr;
  FramelessDrag drag;
};
