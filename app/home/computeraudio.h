#pragma once

#include <QDialog>
#include <QList>
#include <QMetaType>
#include <QModelIndex>
#include <QSharedPointer>
#include <QString>

#include "home/devicemessages.h"
#include "records/videorecords.h"
#include "shell/framelessdrag.h"

class PlixConference;
class BackgroundStrip;
class QCheckBox;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QMovie;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QTimer;

// What the computer-audio settings dialog was opened for, and hands back
// when it connects.
enum eConnectAction {
  eConnectActionStart = 0,         // start computer audio and/or video
  eConnectActionDeviceChange = 1,  // re-apply the chosen devices to the running call
};
Q_DECLARE_METATYPE(eConnectAction)

// The computer audio and video settings dialog: the user picks microphone,
// speaker and camera before computer audio and/or video starts, or again
// after a device of a running call failed. Device lists, levels, the sound
// test and the device checks go through the session controller; the dialog
// keeps only device names, stored and compared whole (lists and buttons show
// them shortened). Missing devices are named in a red banner that disables
// Connect. Connect writes the choices into the per-user settings and emits
// sig_closeAudioSettingsStartCall; Cancel and Close undo a tried background,
// stop the preview's camera and emit sig_closeComputerAudioSettingsDialog,
// and a dialog deleted without either undoes the same. Esc and Enter do nothing.
// GUI thread.
class ComputerAudio : public QDialog {
  Q_OBJECT
 public:
  ComputerAudio(QWidget *parent, bool isAudioCall, bool isVideoCall);
  ~ComputerAudio() override;

  // Called by the opener after construction, before showing.
  void setConnectAction(eConnectAction action, bool audioCall, bool videoCall);

 signals:
  void sig_closeAudioSettingsStartCall(eConnectAction action, bool audioCall, bool videoCall);
  void sig_closeComputerAudioSettingsDialog();

 public slots:
  void on_closeButton_clicked();
  void on_cancelButton_clicked();
  void on_connectButton_clicked();
  void on_playAudio_clicked();
  // Every second: the device lists and the missing-device messages.
  void on_audioVideoDeviceStatus();
  // Every 50 ms: the level bars.
  void on_audioDeviceVolumeUpdate();
  void on_micArrowButton_clicked();
  void on_micSelectionButton_clicked();
  void on_micListWidget_itemClicked(QListWidgetItem *item);
  void on_spkArrowButton_clicked();
  void on_spkSelectionButton_clicked();
  void on_spkListWidget_itemClicked(QListWidgetItem *item);
  void on_playbackComplete();
  void on_videoSelectionSwitch_valueChanged(int value);
  // The camera, its preview and the background choice (_video.cpp).
  void on_cameraSelectionButton_clicked();
  void on_dnArrowButtonCamera_clicked();
  void on_cameraListWidget_clicked(QModelIndex index);
  void on_cameraCaptureStartComplete(bool started);
  void on_displayFrame(QSharedPointer<unsigned char> frame, QSharedPointer<unsigned char> frameWithoutBackground,
                       int width, int height);
  void on_cameraFailure(QString errorText);
  void on_invalidCameraFormat();
  void on_listImageItemClicked(QListWidgetItem *item);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  struct DeviceSection;
  void buildForm();
  void buildDeviceSection(DeviceSection &section, const char *prefix, const QString &caption, int top, int width);
  void buildVideoSection();
  void chooseMode(bool isAudioCall, bool isVideoCall);
  void displaySliderAndVideoControl(bool audioAndVideo, int heightOfDialog, bool onlyAudio, bool onlyVideo,
                                    bool displaySlider);
  void setDialogHeight(int height);
  void checkSavedDevices();
  // Camera and background (_video.cpp).
  void connectCamera();
  void restoreSavedCamera();
  void pollCamera();
  void startCamera();
  void stopCamera();
  void displayCameraStartingAnimation();
  void stopCameraStartingAnimation();
  void drawPreviewFrame(const QImage &frame);
  void applyVideoSelection(bool videoOn, int height);
  // Refills the camera list from the controller: the names shortened to the
  // list's width (the device poll) or whole (the list opened by the user).
  void fillCameraList(bool elided);
  QString elidedCameraName(const QString &name) const;
  void loadBackgroundImages();
  void logDeviceLists();
  // Opens or closes one device list (the other lists close).
  void toggleDeviceList(DeviceSection &open, DeviceSection &other, bool isInput);
  // Refills a list with the devices of one direction; whether one of them
  // is the named device.
  bool fillDeviceList(DeviceSection &section, bool isInput, const QString &savedName);
  void chooseDevice(DeviceSection &section, QListWidgetItem *item, const char *key);
  void showDeviceName(DeviceSection &section, const QString &name);
  void showSelectionToolTip(DeviceSection &section, bool error);
  void showSwitchLook(bool on);
  // The poll's answer for one audio device found or not found.
  void followDevice(bool found, bool &flag, eDeviceErrorType kind);
  void reapplySavedDevices();
  void setPlayLook(bool playing);
  bool isSoundTestPlaying() const;
  void stopSoundTest();
  void showLevel(QPushButton *bar, int step);
  void stopTimers();
  // Cancel, Close and an end without them put back the background choice
  // and stop the sound test and the camera the dialog started; once only,
  // and not after Connect, which hands them to the call.
  void undoTrials();

  // The banner (devicemessages.h for the texts).
  void updateDeviceErrorMessage(eDeviceErrorType kind, bool setError, bool noDeviceAvailable);
  void displayErrorMessage();
  void hideErrorMessage();
  void setBannerOpen(bool open);
  void markSelection(QPushButton *button, bool error);
  void setConnectEnabled(bool enabled);

  PlixConference *controller;
  QFrame *backgroundFrame = nullptr;
  FramelessDrag drag;
  QTimer *deviceStatusTimer = nullptr;
  QTimer *levelTimer = nullptr;

  eConnectAction connectAction = eConnectActionStart;
  bool audioCall = false, videoCall = false, videoOnly = false, backgroundEnabled = false;
  QString errorText;
  DeviceErrorFlags errors;
  QString cameraId;
  QString initialBackgroundType, initialBackgroundImage;

  struct DeviceSection {
    QLabel *caption = nullptr;
    QPushButton *selection = nullptr;
    QPushButton *arrow = nullptr;
    QPushButton *level = nullptr;
    QListWidget *list = nullptr;
    QString name;  // whole; the button shows it shortened
  };
  DeviceSection microphone, speaker;
  QPushButton *closeButton = nullptr, *playAudio = nullptr, *cancelButton = nullptr, *connectButton = nullptr;
  QLabel *title = nullptr;
  QFrame *videoFrame = nullptr;
  QLabel *videoCaption = nullptr, *switchCaption = nullptr, *noCameraLabel = nullptr;
  QSlider *videoSelectionSwitch = nullptr;
  QPushButton *cameraSelectionButton = nullptr;
  QCheckBox *rememberSetting = nullptr;
  QFrame *errorFrame = nullptr;
  QPushButton *errorIcon = nullptr;
  QLabel *errorLabel = nullptr;
  int heightWithVideo = 0;  // the dialog's height once the video switch is on

  // Connect or an undo has settled the dialog's trials.
  bool choicesSettled = false;
  // Camera: 3 stopped, 1 started.
  int cameraState = 3;
  // The started camera has answered (its start completed or a frame came).
  bool cameraAnswered = false;
  // The chosen camera failed while it was listed: the device poll starts it
  // again only once it has been away, or the user chooses it.
  bool cameraFailedWhileListed = false;
  QList<CameraInfo> cameraList;
  QListWidget *cameraListWidget = nullptr;
  QPushButton *dnArrowButtonCamera = nullptr;
  QGraphicsView *previewView = nullptr;
  QGraphicsScene *previewScene = nullptr;
  QGraphicsPixmapItem *previewItem = nullptr;
  QLabel *startingLabel = nullptr;
  QMovie *loaderMovie = nullptr;
  BackgroundStrip *backgroundStrip = nullptr;
};
