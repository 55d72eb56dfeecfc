// What happens around a meeting, seen from the home bar: the computer
// going to sleep and waking up (the meeting is left before sleep and joined
// again after), the session locked or switched away, the internet going and
// coming back, and the meeting server's errors, time limit and refusals.

#include <QDateTime>
#include <QTimer>

#include "home/alertdialog.h"
#include "home/plixconferencehomedialog.h"
#include "home/popupholder.h"
#include "home/preferenceswindow.h"
#include "home/preloaderdialog.h"
#include "session/plixconference.h"
#include "shell/networkinterface.h"
#include "shell/timings.h"
#include "shell/writelog.h"

namespace {

const char kTimeLimitText[] = "Time Limit Reached\nYour meeting has reached the maximum time limit for a single event.";
const char kNoInternetText[] = "Unable to connect to the Internet.\nPlease check and try again.";

}  // namespace

using H = PlixConferenceHomeDialog;

// The desktop session's own notices are the one way sleep, wake-up, lock
// and user switches reach the bar.
void PlixConferenceHomeDialog::connectSystemEvents() {
  connect(&systemEvents, &Platform::SessionEvents::goingToSleep, this, &H::on_handleSleepMode);
  connect(&systemEvents, &Platform::SessionEvents::resumed, this, &H::on_handleWakeupMode);
  connect(&systemEvents, &Platform::SessionEvents::locked, this, &H::on_handleLockScreen);
  connect(&systemEvents, &Platform::SessionEvents::sessionActiveChanged, this, [this](bool active) {
    if (active)
      on_handleSwitchUserConnect();
    else
      on_handleSwitchUserDisconnect();
  });
}

bool PlixConferenceHomeDialog::isSharing() const { return screenShareInitiated && screenShareSessionActive; }

bool PlixConferenceHomeDialog::isShareWanted() const { return screenShareInitiated || screenShareStartAfterStop; }

// A repeating check of the bar; stopCheckTimer ends and forgets it.
QTimer *PlixConferenceHomeDialog::startCheckTimer(int periodMs, void (PlixConferenceHomeDialog::*check)()) {
  auto *timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, check);
  timer->start(periodMs);
  return timer;
}

void PlixConferenceHomeDialog::stopCheckTimer(QPointer<QTimer> &timer) {
  if (timer) {
    timer->stop();
    timer->deleteLater();
  }
  timer.clear();
}

// --- Sleep and wake-up ------------------------------------------------------------------------

// The computer announces sleep: a signed-in user leaves the meeting first
// (the SIP stack stays); the sleep waits until the server answered. A leave
// already under way (a close, a logout) stands: the sleep waits for its end
// instead, and the meeting is not joined again after the wake-up. Each sleep
// starts its own count of wake-up re-checks.
void PlixConferenceHomeDialog::on_handleSleepMode() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Sleep handler - on_handleSleepMode");
  if (!networkConnected) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Network is disconnected so cannot switch to sleep mode");
    systemEvents.sleepMayGoOn();
    return;
  }
  if (leave.underWay()) {
    if (leave.forSleep()) return;
    TRACE_LOG(LOG_SEVERITY_INFO, "Sleep handler - leaving is under way; the computer sleeps once it has ended");
    leave.holdSleep();
    return;
  }
  if (!conference->isLoggedIn()) {
    systemEvents.sleepMayGoOn();
    return;
  }
  sleepHandlerRetryCount = 0;
  quitMeeting(5, false);
}

void PlixConferenceHomeDialog::on_handleWakeupMode() {
  const MeetingLeave::SleepState sleep = leave.sleepState();
  TRACE_LOG(LOG_SEVERITY_INFO, "sleepModeActive : %d removeUserInitiate: %d", int(sleep), removeUserInitiate);
  if (sleep == MeetingLeave::SleepState::None) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Application was not in SLEEP mode");
    stopCheckTimer(wakeupCheckTimer);
    return;
  }
  if (!removeUserInitiate) return;
  if (sleep == MeetingLeave::SleepState::Left) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Sleep handler completed");
    stopCheckTimer(wakeupCheckTimer);
    if (networkConnected) {
      rejoinAfterSleep();
    } else if (!networkCheckTimer) {
      TRACE_LOG(LOG_SEVERITY_INFO, "Network connection timer start");
      networkCheckTimer = startCheckTimer(Timings::instance().networkRecheckMs, &H::on_checkNetworkConnection);
    }
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Sleep handling not complete yet");
  if (++sleepHandlerRetryCount > 3) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Sleep handling not complete even after %d retry so quitting now ...",
              sleepHandlerRetryCount);
    stopCheckTimer(wakeupCheckTimer);
    sleepHandlerRetryCount = 0;
    // Left for good, without waiting any longer for the removal's answer: a
    // late answer is no sleep handling any more.
    quitMeeting(0, true);
    moveLeaveOn(leave.step());
    return;
  }
  if (!wakeupCheckTimer) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Sleep handler not complete yet. Timer start to check");
    wakeupCheckTimer = startCheckTimer(Timings::instance().wakeupCheckMs, &H::on_handleWakeupMode);
  }
}

void PlixConferenceHomeDialog::on_checkNetworkConnection() {
  if (!networkConnected) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Continue network connection check timer");
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Network connected");
  stopCheckTimer(networkCheckTimer);
  rejoinAfterSleep();
}

// The meeting details are asked for again; their answer starts the meeting
// again (on_hostPresenceStatus). The re-join is followed until the user is
// added (on_addUserDone) or it fails.
void PlixConferenceHomeDialog::rejoinAfterSleep() {
  leave.startRejoin();
  connect(conference, &PlixConference::sig_addUserDone, this, &H::on_addUserDone, Qt::UniqueConnection);
  conference->getConferenceCallMeetingDetails();
}

void PlixConferenceHomeDialog::stopFollowingRejoin() {
  disconnect(conference, &PlixConference::sig_addUserDone, this, &H::on_addUserDone);
  leave.endRejoin();
}

// A server error while the meeting is joined again after a sleep ends that
// re-join: the warning with the error, and after it the sign-in window; a
// share the sleep interrupted is not resumed by a later join. False when no
// re-join runs.
bool PlixConferenceHomeDialog::failRejoinAfterSleep(const QString &errorText) {
  if (!leave.rejoining()) return false;
  TRACE_LOG(LOG_SEVERITY_ERROR, "The meeting could not be joined again after the sleep: %s",
            errorText.toUtf8().constData());
  preloader->hide();
  if (!invalidMeetingAlert) showServerWarning(errorText);
  quitApplicationOnLeave = false;
  quitMeeting(0, false);
  connect(invalidMeetingAlert, &QDialog::accepted, this, &H::on_showLoginAfterAlert, Qt::UniqueConnection);
  connect(invalidMeetingAlert, &QDialog::rejected, this, &H::on_showLoginAfterAlert, Qt::UniqueConnection);
  return true;
}

// --- Session lock and switch ------------------------------------------------------------------

// A share still starting is stopped too: its capture would begin behind
// the lock.
void PlixConferenceHomeDialog::on_handleLockScreen() {
  TRACE_LOG(LOG_SEVERITY_INFO, "WTS_SESSION_LOCK");
  if (!isShareWanted()) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "Screen Share in progress");
  screenShareStop(false);
}

void PlixConferenceHomeDialog::on_screenShareStopInVideo() { on_handleLockScreen(); }

void PlixConferenceHomeDialog::on_handleSwitchUserDisconnect() {
  TRACE_LOG(LOG_SEVERITY_INFO, "WTS_CONSOLE_DISCONNECT");
  if (isSharing()) screenSharePause();
}

void PlixConferenceHomeDialog::on_handleSwitchUserConnect() {
  TRACE_LOG(LOG_SEVERITY_INFO, "WTS_CONSOLE_CONNECT");
  if (isSharing()) screenShareResume();
}

// --- Network -------------------------------------------------------------------------------------

void PlixConferenceHomeDialog::on_networkChanged(bool available, bool addressChanged) {
  if (!available) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Internet connectivity lost");
    if (networkLost) return;
    networkLost = true;
    networkConnected = false;
    conference->stopMeetingTimer();
    if (isSharing()) screenSharePause();
    if (serverErrorShown || networkLostAlert) return;
    networkLostAlert = new AlertDialog(popupParent());
    networkLostAlert->setTitle("Error");
    networkLostAlert->setDisplayImage(AlertImageType::ConnectionError);
    networkLostAlert->setDescription(kNoInternetText);
    networkLostAlert->setSingleButtonMode(true);
    networkLostAlert->show();
    connect(networkLostAlert, &QDialog::accepted, this, &H::on_networkDialogClose);
    connect(networkLostAlert, &QDialog::rejected, this, &H::on_networkDialogClose);
    return;
  }
  if (!networkLost && !addressChanged) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "Internet connectivity restored OR IP Address changed");
  networkLost = false;
  networkConnected = true;
  audioCallRetryCount = 0;
  if (conference->isLoggedIn()) {
    dismissPopup(endMeetingAlert);
    dismissPopup(networkLostAlert);
    if (!leave.underWay()) {
      conference->startMeetingTimer(true);
      conference->listenNodeStart();
      conference->chatReconnectCallbacks();
      conference->screenViewerReconnect();
    }
  }
  if (isSharing() && !leave.underWay()) screenShareResume();
  const ComputerAudioState audio = conference->getComputerAudioState();
  if (audio == eComputerAudioHangupFailed) {
    stopKeepingAwakeFor(WallPaper::AwakeNeed::Call);
    conference->hangupAudioCall();
    conference->hangUpParticipant(QString::number(conference->getHostParticipant()));
  }
  if (addressChanged && (audio == eComputerAudioConnecting || audio == eComputerAudioConnected))
    conference->on_callFailed(VOIPCALL::eCallNetworkFailed);
}

void PlixConferenceHomeDialog::on_networkDialogClose() { dismissPopup(networkLostAlert); }

// --- Server errors -----------------------------------------------------------------------------

QString PlixConferenceHomeDialog::serverUnreachableText() {
  return NetworkInterface::getInstance()->getProxySettings().hasProxy
             ? "Unable to connect to meeting server.\nPlease check proxy server settings\nand try again."
             : "Unable to connect to meeting server.\nPlease check and try again.";
}

void PlixConferenceHomeDialog::on_serverConnectivityError(int httpStatus) {
  if (leave.underWay()) return;
  endLaunchValidation(httpStatus);
  const bool timeLimit = httpStatus == 401 || httpStatus == 403;
  if (!timeLimit && failRejoinAfterSleep(serverUnreachableText())) return;
  if (!preferencesDialog || !preferencesDialog->isProfileFrameVisible()) preloader->hide();
  if (httpStatus == 0) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastServerErrorTime <= Timings::instance().serverErrorThrottleMs) return;  // also a clock gone back
    lastServerErrorTime = now;
    const QString text = serverUnreachableText();
    if (networkConnected && !serverErrorShown && !serverErrorAlert) {
      serverErrorAlert = new AlertDialog(popupParent());
      serverErrorAlert->setTitle("Error");
      serverErrorAlert->setDisplayImage(AlertImageType::ConnectionError);
      serverErrorAlert->setDescription(text);
      serverErrorAlert->setSingleButtonMode(true);
      serverErrorAlert->show();
      serverErrorAlert->activateWindow();
      serverErrorShown = true;
      connect(serverErrorAlert, &QDialog::accepted, this, &H::on_acceptError);
      connect(serverErrorAlert, &QDialog::rejected, this, &H::on_acceptError);
    }
    TRACE_LOG(LOG_SEVERITY_INFO, "%s", text.toUtf8().constData());
    return;
  }
  if (timeLimit) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "%s Received", kTimeLimitText);
    endForTimeLimit(true);
  }
}

// The meeting's time limit: one alert per sign-in, the meeting is left and
// the sign-in dialog follows the alert's OK. Without a meeting there is no
// time limit: a refusal then belongs to the request that got it (a single
// sign-on lookup or token validation), whose window reports it.
void PlixConferenceHomeDialog::endForTimeLimit(bool activate) {
  if (leave.underWay() || conference->isRequestInProgress() || timeLimitAlertShown) return;
  if (!conference->isLoggedIn()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "No meeting is joined: no time limit to end");
    return;
  }
  timeLimitAlertShown = true;
  quitApplicationOnLeave = false;
  auto *alert = new AlertDialog(this);
  alert->setTitle(QString());
  alert->setDisplayImage(AlertImageType::ConnectionError);
  alert->setDescription(kTimeLimitText);
  alert->setSingleButtonMode(true);
  alert->setAttribute(Qt::WA_DeleteOnClose);
  alert->show();
  if (activate) alert->activateWindow();
  TRACE_LOG(LOG_SEVERITY_ERROR, "%s", kTimeLimitText);
  quitMeeting(3, false);
  // OK and the close button both lead back to the sign-in window.
  connect(alert, &QDialog::accepted, this, &H::on_showLoginAfterAlert);
  connect(alert, &QDialog::rejected, this, &H::on_showLoginAfterAlert);
}

void PlixConferenceHomeDialog::on_acceptError() {
  serverErrorShown = false;
  dismissPopup(serverErrorAlert);
}

void PlixConferenceHomeDialog::on_tokenExpiry() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_tokenExpiry [%d]", timeLimitAlertShown);
  endForTimeLimit(false);
}

// While a leave runs (a leave for sleep too) its own steps decide how it
// goes on; an error then is only logged.
void PlixConferenceHomeDialog::on_RestApiError(QString errorText) {
  if (leave.underWay()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "%s (while leaving)", errorText.toUtf8().constData());
    return;
  }
  if (failRejoinAfterSleep(errorText)) return;
  preloader->hide();
  if (invalidMeetingAlert) return;
  showServerWarning(errorText);
  const bool invalidMeeting = errorText == QLatin1String("Invalid Meeting");
  const bool generalFailure = errorText == QLatin1String("General Failure");
  if (!invalidMeeting && !generalFailure) {
    // Later errors are still shown once this one is answered.
    connect(invalidMeetingAlert, &QDialog::finished, this, &H::on_CloseInvalidMeetingAlert);
    return;
  }
  quitApplicationOnLeave = false;
  if (invalidMeeting) {
    quitMeeting(0, false);
  } else {
    showLeavingPreloader();
    on_updateAudioIcon(AudioConferencing::eIconNoAudio);
    endAudioCall();
    quitMeeting(4, false);
  }
  // The meeting is gone: OK and the close button both lead back to the
  // sign-in window.
  connect(invalidMeetingAlert, &QDialog::accepted, this, &H::on_showLoginAfterAlert);
  connect(invalidMeetingAlert, &QDialog::rejected, this, &H::on_showLoginAfterAlert);
}

// The warning with a server's error text, as it came.
void PlixConferenceHomeDialog::showServerWarning(const QString &errorText) {
  invalidMeetingAlert = new AlertDialog(this);
  invalidMeetingAlert->setTitle("Warning");
  invalidMeetingAlert->setDisplayImage(AlertImageType::Warning);
  invalidMeetingAlert->setDescription(errorText);
  invalidMeetingAlert->setSingleButtonMode(true);
  invalidMeetingAlert->setAttribute(Qt::WA_ShowModal);
  invalidMeetingAlert->show();
  invalidMeetingAlert->activateWindow();
  TRACE_LOG(LOG_SEVERITY_ERROR, "%s", errorText.toUtf8().constData());
}

void PlixConferenceHomeDialog::on_CloseInvalidMeetingAlert() { dismissPopup(invalidMeetingAlert); }

void PlixConferenceHomeDialog::on_closeNetworkFailedError() {
  dismissPopup(audioNetworkAlert);
  on_updateAudioIcon(AudioConferencing::eIconComputerDisconnected);
}
