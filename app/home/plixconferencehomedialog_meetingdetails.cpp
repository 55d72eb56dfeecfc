// The home bar's main loop while in a meeting: every meeting-details update
// shows the meeting ID and the participant count, hands the meeting's
// settings to the controller, follows the lock, the time limit and the
// audio conference on the bar, checks the devices of a connected computer
// call and writes periodic statistics to the trace log.

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <limits>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include "home/conferencecallinfodialog.h"
#include "home/plixconferencehomedialog.h"
#include "home/preferenceswindow.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/writelog.h"
#include "videowindows/videodialog.h"

using namespace AudioConferencing;

namespace {

// Memory and CPU statistics every eleventh update, call statistics every
// sixteenth update with a connected call.
const int kStatisticsEvery = 10;
const int kCallStatisticsEvery = 15;

double secondsOf(const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; }

// The process's CPU share since the previous sample, in percent of all
// processors; the first sample only takes reference values (0).
double cpuShare() {
  static bool first = true;
  static double lastCpu = 0, lastWall = 0;
  static const long processors = qMax(1L, sysconf(_SC_NPROCESSORS_ONLN));
  rusage usage{};
  timespec now{};
  if (getrusage(RUSAGE_SELF, &usage) != 0 || clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  const double cpu = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
  const double wall = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
  double share = 0;
  if (!first && wall > lastWall) share = (cpu - lastCpu) / (wall - lastWall) / double(processors) * 100.0;
  first = false;
  lastCpu = cpu;
  lastWall = wall;
  return share;
}

// The resident set of the process in MB.
unsigned residentMegabytes() {
  QFile statm("/proc/self/statm");
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  if (fields.size() < 2) return 0;
  return unsigned(fields[1].toULongLong() * sysconf(_SC_PAGESIZE) / 1048576);
}

// The meeting's people as the bar counts them while no participant panel
// has counted them: web participants and phone lines not linked to one.
int countParticipants(const ConferenceInfo &info) {
  int count = int(info.meetingParticipants.size());
  for (const ParticipantInfo &line : info.conferenceParticipants)
    if (!line.flags.linkedAudio) ++count;
  return count;
}

}  // namespace

QString PlixConferenceHomeDialog::formatMeetingId(const QString &meetingId) {
  if (meetingId.size() < 7) return meetingId;
  return meetingId.left(3) + "-" + meetingId.mid(3, meetingId.size() - 6) + "-" + meetingId.right(3);
}

void PlixConferenceHomeDialog::on_UpdateMeetingDetails(pConferenceInfo info) {
  if (!info) return;
  displayMemCPUStatistics();
  ui.meetingId->setText(formatMeetingId(QString::fromStdString(info->meetingId)));
  keepMeetingCopies(*info);
  conference->setConferenceSettings(info->conferenceSettings);
  conference->setAccountSetting(info->accountSetting);
  conference->setMeetingCustomInfo(info->customInfo);
  if (conference->isAudioEnabled()) {
    const bool allowed = !hasCustomConferenceText();
    const bool changed = allowed != voipAllowedByMeeting;
    voipAllowedByMeeting = allowed;
    conference->setVoipEnabled(allowed);
    if (changed && preferencesDialog) preferencesDialog->updateAudioVideoSetupLayout();
  }
  showLockState(*info);
  followMeetingRecording(*info);
  ui.participantCount->setText(
      conference->getMeetingCustomInfo().secondSetting
          ? QString()
          : QString::number(conference->participantCount ? conference->participantCount : countParticipants(*info)));
  if (info->properties.keyFrameRequested) {
    TRACE_LOG(LOG_SEVERITY_INFO, "generateKeyFrame - Host Presenter");
    conference->generateScreenShareKeyFrame();
  }
  startMeetingTimeLimit(*info);
  if (conference->isMeetingStarted()) sendJoinNotifications();
  showAudioMeetingState();
  followConferenceMute();
  const bool audioDeviceLost =
      conference->getComputerAudioState() == eComputerAudioConnected && !checkDevicesOfConnectedCall();
  if (ownCameraLost())
    on_AudioCallNetworkError(audioDeviceLost ? eAudioVideoDeviceFailed : eVideoDeviceFailed);
  else if (audioDeviceLost)
    on_AudioCallNetworkError(eAudioDeviceFailed);
}

// The camera of the running own video is no longer in the camera list the
// bar keeps while the video window is open (and not already reported). No
// chosen camera means the first one: then only an empty list is a loss.
bool PlixConferenceHomeDialog::ownCameraLost() const {
  if (!conference->isVideoAllowed() || !conference->isVideoActive() || !videoDialog ||
      videoDialog->getVideoCallState() == kVideoStateDisconnected)
    return false;
  const QString cameraId = SettingsStores::open(SettingsStores::kUserStore)->value("CameraID").toString();
  return cameraList.isEmpty() || (!cameraId.isEmpty() && cameraNameFromList(cameraId) == "CAMERA_NOT_AVAILABLE");
}

void PlixConferenceHomeDialog::keepMeetingCopies(const ConferenceInfo &info) {
  sharingFlagFromMeeting = info.properties.screenShareActive;
  conferenceRunning = info.conferenceState;
  autoRecordFlag = info.autoRecord;
  conferenceLockFlag = info.conferenceLocked;
  meetingInviteText = QString::fromStdString(info.properties.meetingLink);
}

void PlixConferenceHomeDialog::displayMemCPUStatistics() {
  if (statisticsTickCount < kStatisticsEvery) {
    ++statisticsTickCount;
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO,
            "========================Statistics [Memory and CPU Usage] ========================");
  TRACE_LOG(LOG_SEVERITY_INFO, "Memory used by PlixConference(MB): %u", residentMegabytes());
  TRACE_LOG(LOG_SEVERITY_INFO, "CPU Percentage: %0.2f", cpuShare());
  TRACE_LOG(LOG_SEVERITY_INFO,
            "==================================================================================");
  statisticsTickCount = 0;
}

void PlixConferenceHomeDialog::showLockState(const ConferenceInfo &info) {
  const bool meetingLocked = info.properties.meetingLocked;
  if (meetingLockState == -1) {
    meetingLockState = meetingLocked ? 1 : 0;
    TRACE_LOG(LOG_SEVERITY_INFO, "Meeting Lock Status: %d", meetingLockState);
    if (meetingLockState == 1) {
      ui.presenceStatus->setStyleSheet(presenceStyle("ic_status_lock.png"));
      ui.presenceStatus->setToolTip("Lock/UnLock");
    }
  }
  // The lock of the meeting and of its conference follow each other, but
  // not from a record taken while this program's own lock requests were
  // half done: it would undo the user's choice and then redo it.
  if (!info.conferenceState || !conference->isLockSettled()) return;
  const QString shown = ui.presenceStatus->styleSheet();
  if (info.conferenceLocked && shown.contains("ic_status_online") && meetingLockState != 1) {
    meetingLockState = 1;
    ui.presenceStatus->setStyleSheet(presenceStyle("ic_status_lock.png"));
    ui.presenceStatus->setToolTip("Lock/UnLock");
    if (!meetingLocked) conference->lockMeeting(true);
  } else if (!info.conferenceLocked && shown.contains("ic_status_lock") && meetingLockState == 1) {
    meetingLockState = 0;
    ui.presenceStatus->setStyleSheet(presenceStyle("ic_status_online.png"));
    if (meetingLocked) conference->lockMeeting(false);
  }
}

// A timer that fires one minute before the scheduled end of the meeting.
void PlixConferenceHomeDialog::startMeetingTimeLimit(const ConferenceInfo &info) {
  if (meetingDurationTimer || info.properties.meetingDurationMinutes == 0) return;
  const QString format = "yyyy-MM-ddTHH:mm:ss.zzz";
  const QString start = QString::fromStdString(info.meetingStartTime).leftJustified(format.size(), '0', true) + "Z";
  QDateTime end = QDateTime::fromString(start, format + "Z");
  end.setTimeSpec(Qt::UTC);
  end = end.toLocalTime().addSecs(qint64(info.properties.meetingDurationMinutes) * 60);
  const qint64 interval = end.isValid() ? QDateTime::currentDateTime().msecsTo(end) - 60000 : 0;
  if (interval <= 0) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "Meeting duration check timer for %lld msec", static_cast<long long>(interval));
  meetingDurationTimer = new QTimer(this);
  meetingDurationTimer->setSingleShot(true);
  connect(meetingDurationTimer, &QTimer::timeout, this, &PlixConferenceHomeDialog::on_tokenExpiry);
  meetingDurationTimer->start(int(qMin<qint64>(interval, std::numeric_limits<int>::max())));
}

// The audio button follows the meeting's audio conference.
void PlixConferenceHomeDialog::showAudioMeetingState() {
  if (conference->isMeetingStarted()) {
    if (audioLook == AudioLook::ComputerDisconnected && !computerAudioSeenConnected)
      conference->setComputerAudioState(eComputerAudioNoCall);
    if ((audioLook == AudioLook::PhoneAudio || audioLook == AudioLook::ComputerDisconnected) &&
        conference->getComputerAudioState() != eComputerAudioFailed) {
      TRACE_LOG(LOG_SEVERITY_INFO, "Audio Conference connected - PHONE_AUDIO_CONNECTED");
      on_updateAudioIcon(eIconPhoneConnected);
    }
    if (audioLook == AudioLook::ComputerAudio) {
      TRACE_LOG(LOG_SEVERITY_INFO, "Audio Conference connected - COMPUTER_AUDIO_CONNECTED");
      on_updateAudioIcon(eIconComputerConnected);
      conference->setComputerAudioState(eComputerAudioConnected);
    }
    if (conferenceCallInfoDialog) conferenceCallInfoDialog->updateConferenceCallInfoDialog(true);
    return;
  }
  if (audioLook == AudioLook::PhoneConnected || audioLook == AudioLook::PhoneMuted) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Audio Conference Disconnected");
    on_updateAudioIcon(eIconNoAudio);
  }
  if (audioLook == AudioLook::ComputerConnected || audioLook == AudioLook::ComputerMuted) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Audio Conference Disconnected");
    endAudioCall();
    on_updateAudioIcon(eIconNoAudio);
  }
  if (conferenceCallInfoDialog) conferenceCallInfoDialog->updateConferenceCallInfoDialog(false);
}

// The user's line muted or unmuted in the conference mutes or unmutes the
// microphone here too.
void PlixConferenceHomeDialog::followConferenceMute() {
  if (conference->getMuteStatus(conference->getHostParticipant())) {
    const bool phone = audioLook == AudioLook::PhoneConnected;
    if (!phone && audioLook != AudioLook::ComputerConnected) return;
    on_updateAudioIcon(phone ? eIconPhoneMuted : eIconComputerMuted);
    conference->localMicrophoneMute(true);
    conferenceAudioMuted = true;
    return;
  }
  if (!conferenceAudioMuted) return;
  const bool phone = audioLook == AudioLook::PhoneMuted;
  if (!phone && audioLook != AudioLook::ComputerMuted) return;
  on_updateAudioIcon(phone ? eIconPhoneConnected : eIconComputerConnected);
  conference->localMicrophoneMute(false);
  conferenceAudioMuted = false;
}

// Whether the devices of the connected computer call are still there; logs
// the call statistics now and then.
bool PlixConferenceHomeDialog::checkDevicesOfConnectedCall() {
  conference->refreshAudioDevices();
  computerAudioSeenConnected = true;
  bool present = true;
  if (conference->getAudioDevCount() < 1) {
    TRACE_LOG(LOG_SEVERITY_INFO, "AUDIO device is disconnected during call.");
    present = false;
  } else {
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    const bool missing = conference->getDevIDOfDevice(store->value("MicDevName").toString(), true) == -3 ||
                         conference->getDevIDOfDevice(store->value("SpkDevName").toString(), false) == -3;
    if (missing && audioLook != AudioLook::ComputerDisconnected) {
      TRACE_LOG(LOG_SEVERITY_INFO, "AUDIO device is disconnected during call...");
      present = false;
    }
  }
  if (audioStatisticsTickCount < kCallStatisticsEvery) {
    ++audioStatisticsTickCount;
  } else {
    logAudioCallStatistics();
    audioStatisticsTickCount = 0;
  }
  return present;
}

void PlixConferenceHomeDialog::logAudioCallStatistics() {
  const CallStatisticsSnapshot s = conference->getCallStatistics();
  TRACE_LOG(LOG_SEVERITY_INFO, "======================== Statistics [ Audio Call ] ==================");
  TRACE_LOG(LOG_SEVERITY_INFO, "Received Packets    : %s", s.receivedPackets.c_str());
  TRACE_LOG(LOG_SEVERITY_INFO, "Received Bytes      : %s Bytes", s.receivedBytes.c_str());
  TRACE_LOG(LOG_SEVERITY_INFO, "Sent Packets        : %s", s.sentPackets.c_str());
  TRACE_LOG(LOG_SEVERITY_INFO, "Sent Bytes          : %s Bytes", s.sentBytes.c_str());
  TRACE_LOG(LOG_SEVERITY_INFO, "Rx Packet Loss      : %d", s.receivedLost);
  TRACE_LOG(LOG_SEVERITY_INFO, "Rx Packet Discard   : %d", s.receivedDiscarded);
  TRACE_LOG(LOG_SEVERITY_INFO, "Rx Packet Reorder   : %d", s.receivedReordered);
  TRACE_LOG(LOG_SEVERITY_INFO, "Rx Packet Duplicate : %d", s.receivedDuplicated);
  TRACE_LOG(LOG_SEVERITY_INFO, "Tx Packet Loss      : %d", s.sentLost);
  TRACE_LOG(LOG_SEVERITY_INFO, "Tx Packet Discard   : %d", s.sentDiscarded);
  TRACE_LOG(LOG_SEVERITY_INFO, "Tx Packet Reorder   : %d", s.sentReordered);
  TRACE_LOG(LOG_SEVERITY_INFO, "Tx Packet Duplicate : %d", s.sentDuplicated);
  TRACE_LOG(LOG_SEVERITY_INFO, "Rx Jitter Max       : %lf ms", double(s.receiveJitterMaxMs));
  TRACE_LOG(LOG_SEVERITY_INFO, "Rx Jitter Avg       : %lf ms", double(s.receiveJitterMeanMs));
  TRACE_LOG(LOG_SEVERITY_INFO, "Tx Jitter Max       : %lf ms", double(s.sendJitterMaxMs));
  TRACE_LOG(LOG_SEVERITY_INFO, "Tx Jitter Avg       : %lf ms", double(s.sendJitterMeanMs));
  TRACE_LOG(LOG_SEVERITY_INFO, "Round Trip Time Max : %lf ms", double(s.roundTripMaxMs));
  TRACE_LOG(LOG_SEVERITY_INFO, "Round Trip Time Avg : %lf ms", double(s.roundTripMeanMs));
  TRACE_LOG(LOG_SEVERITY_INFO, "RTP Local IP        : %s", s.rtpLocalAddress.c_str());
  TRACE_LOG(LOG_SEVERITY_INFO, "RTP Remote IP       : %s", s.rtpRemoteAddress.c_str());
  TRACE_LOG(LOG_SEVERITY_INFO, "RTCP Local IP       : %s", s.rtcpLocalAddress.c_str());
  TRACE_LOG(LOG_SEVERITY_INFO, "RTCP Remote IP      : %s", s.rtcpRemoteAddress.c_str());
  TRACE_LOG(LOG_SEVERITY_INFO, "====================================================================");
}
