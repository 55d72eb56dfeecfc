#include "videowindows/videodialog.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "session/plixconference.h"
#include "video/videosettings.h"

namespace {

constexpr QSize kPictureSize(320, 240);

}  // namespace

VideoDialog::VideoDialog(QWidget *parent, QString text) : QDialog(parent) {
  setWindowTitle(text.isEmpty() ? QString("Video") : text);
  setStyleSheet("QDialog { background: rgb(40, 40, 48); } QLabel { color: white; font-family: Arial; }");
  auto *layout = new QVBoxLayout(this);
  auto *topRow = new QHBoxLayout();
  m_ownCamera = newPictureArea("ownCameraView", "You");
  m_sharedScreen = newPictureArea("sharedScreenView", "Shared screen");
  topRow->addWidget(m_ownCamera);
  topRow->addWidget(m_sharedScreen);
  layout->addLayout(topRow);
  m_participantRow = new QHBoxLayout();
  layout->addLayout(m_participantRow);

  PlixConference *conference = PlixConference::getInstance();
  connect(conference, &PlixConference::sig_displayLocalView, this, &VideoDialog::on_displayLocalView);
  connect(conference, &PlixConference::sig_displayViewerFrames, this, &VideoDialog::on_displayViewerFrames);
  connect(&m_frameTimer, &QTimer::timeout, this, &VideoDialog::onFrameTimer);
}

VideoDialog::~VideoDialog() { clearAllVideos(); }

QLabel *VideoDialog::newPictureArea(const QString &name, const QString &caption) {
  auto *area = new QLabel(caption, this);
  area->setObjectName(name);
  area->setFixedSize(kPictureSize);
  area->setAlignment(Qt::AlignCenter);
  area->setStyleSheet("background: black;");
  return area;
}

QRect VideoDialog::getContentRect() const { return frameGeometry(); }

QRect VideoDialog::getTopBarRect() const { return QRect(frameGeometry().topLeft(), QSize(width(), 0)); }

QPoint VideoDialog::getTopBarGlobalPos() const { return frameGeometry().topLeft(); }

void VideoDialog::showParticipantVideo(int participantId, int streamParameter) {
  if (m_participants.contains(participantId)) return;
  if (!PlixConference::getInstance()->initializeRemoteVideoViewer(participantId, streamParameter)) return;
  QLabel *area = newPictureArea(QString("participantView%1").arg(participantId),
                                QString("Participant %1").arg(participantId));
  m_participantRow->addWidget(area);
  m_participants.insert(participantId, area);
  const pConferenceInfo info = PlixConference::getInstance()->getConferenceInfo();
  const int frameRate = info ? VideoSettings::meetingFrameRate(*info) : VideoSettings::kMinimumFrameRate;
  if (!m_frameTimer.isActive()) m_frameTimer.start(1000 / frameRate);
}

void VideoDialog::clearAllVideos() {
  m_frameTimer.stop();
  if (m_participants.isEmpty()) return;
  PlixConference::getInstance()->uninitAllRemoteVideoViewer();
  qDeleteAll(m_participants);
  m_participants.clear();
}

void VideoDialog::on_displayLocalView(QSharedPointer<unsigned char> rgbFrame, QSharedPointer<unsigned char>,
                                      int width, int height) {
  paint(m_ownCamera, -1, rgbFrame, width, height);
}

void VideoDialog::on_displayViewerFrames(QSharedPointer<unsigned char> frame, int width, int height) {
  paint(m_sharedScreen, 0, frame, width, height);
  PlixConference::getInstance()->frameDisplayed(0);
}

void VideoDialog::onFrameTimer() {
  PlixConference *conference = PlixConference::getInstance();
  for (auto it = m_participants.begin(); it != m_participants.end(); ++it) {
    RGBFrame frame;
    if (!conference->fetchViewerFrame(it.key(), frame)) continue;
    paint(it.value(), it.key(), frame.pixels, frame.width, frame.height);
    conference->frameDisplayed(it.key());
  }
}

// The pixels are wrapped, not copied, for the scaling that makes the shown picture.
void VideoDialog::paint(QLabel *area, int participant, const QSharedPointer<unsigned char> &pixels, int width,
                        int height) {
  if (!pixels || width <= 0 || height <= 0) return;
  const QImage frame(pixels.data(), width, height, width * 4, QImage::Format_RGB32);
  area->setPixmap(QPixmap::fromImage(frame.scaled(area->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
  ++m_painted[participant];
}
