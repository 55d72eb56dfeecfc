#pragma once

#include <QDialog>
#include <QMap>
#include <QRect>
#include <QSharedPointer>
#include <QTimer>

#include "shell/videowindowgeometry.h"

class QLabel;
class QHBoxLayout;

// The meeting's video window in its first, minimal form: it shows the own
// camera, the presenter's shared screen and the cameras of the participants
// it is asked to show, each in a plain picture area, as the session
// controller delivers their frames. The grid layouts, tiles, top bar and
// controls of the full window come later. GUI thread.
class VideoDialog : public QDialog, public VideoWindowGeometry {
  Q_OBJECT
 public:
  VideoDialog(QWidget *parent, QString text);
  ~VideoDialog() override;

  // Global rectangles (x1, y1, x2, y2) of the content area and the top bar.
  QRect getContentRect() const;
  QRect getTopBarRect() const override;
  QPoint getTopBarGlobalPos() const override;

  // Starts the participant's stream and shows its frames; the frame timer
  // takes them from the controller at the meeting's frame rate.
  void showParticipantVideo(int participantId, int streamParameter);
  // Stops every participant stream the window started.
  void clearAllVideos();

  // Frames painted so far in each picture area (participant 0: the shared
  // screen, -1: the own camera).
  int paintedFrames(int participant) const { return m_painted.value(participant); }

 private slots:
  void on_displayLocalView(QSharedPointer<unsigned char> rgbFrame, QSharedPointer<unsigned char> rgbFrameWithoutBG,
                           int width, int height);
  void on_displayViewerFrames(QSharedPointer<unsigned char> frame, int width, int height);
  void onFrameTimer();

 private:
  QLabel *newPictureArea(const QString &name, const QString &caption);
  void paint(QLabel *area, int participant, const QSharedPointer<unsigned char> &pixels, int width, int height);

  QLabel *m_ownCamera;
  QLabel *m_sharedScreen;
  QHBoxLayout *m_participantRow;
  QMap<int, QLabel *> m_participants;
  QMap<int, int> m_painted;
  QTimer m_frameTimer;
};
