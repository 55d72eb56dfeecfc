// The program's windows as a meeting builds them, against the engine's
// simulated service on a real X server: the home bar signed in and in the
// meeting, its chat panel, and the video window that the own video opens
// with the panel docked in it. Every signal that the windows and the
// session controller send each other must have its receiver: a signal that
// nothing receives is a step of the program that never happens.

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

#include "chatwindows/chatdialog.h"
#include "controllertesting.h"
#include "home/conferencecallinfodialog.h"
#include "home/plixconferencehomedialog.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "platform/sessionevents.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "testsupport.h"
#include "videowindows/videodialog.h"

using namespace HomeTesting;

namespace {

// Upper limit in milliseconds for one wait of the setup. The waits return as soon as their
// condition holds, so a passing run does not spend it.
const int kWaitMs = 20000;

// QObject::isSignalConnected is protected; a member pointer named through a
// class that makes it public reaches it on any object.
struct SignalProbe : QObject {
  using QObject::isSignalConnected;
};

// True when at least one connection leaves the signal on this very object. It does not tell which
// object receives it.
bool hasReceiver(const QObject *sender, const QMetaMethod &signal) {
  // The using declaration changes only the access: the pointer's type is still a member of
  // QObject, so it can be called on the controller or on a window without a cast and without any
  // SignalProbe object existing.
  bool (QObject::*connected)(const QMetaMethod &) const = &SignalProbe::isSignalConnected;
  return (sender->*connected)(signal);
}

// One expected connection. Each entry becomes one data row of everyRouteHasItsReceiver(), so a
// missing connection is reported by its own name and the other routes are still checked.
struct Route {
  // Must be one of the names that sender() knows; any other name gives null and fails the row with
  // "no" and that name.
  const char *sender;
  // Signal name with its argument types as the class declares them, since the look-up goes by the
  // whole signature and not by the name alone.
  const char *signal;
  // Used in the row's name only, to tell the reader where the connection should lead; the check
  // itself asks for any receiver.
  const char *receiver;
};

// The routes between the session controller and the windows, and between
// the windows, by sender.
const Route kRoutes[] = {
    // The session controller to the home bar.
    {"controller", "sig_updateMeetingDetails(pConferenceInfo)", "bar"},
    {"controller", "sig_restApiError(QString)", "bar"},
    {"controller", "sig_meetingAlreadyInProgress(bool,bool)", "bar"},
    {"controller", "sig_meetingRequestReceived()", "bar"},
    {"controller", "sig_BillingCodeRequired()", "bar"},
    {"controller", "sig_listenNodeStopped()", "bar"},
    {"controller", "sig_removedUser()", "bar"},
    {"controller", "sig_removeUserFailed()", "bar"},
    {"controller", "sig_meetingRequestStatusNotified(bool)", "bar"},
    {"controller", "sig_serverConnectivityError(int)", "bar"},
    {"controller", "sig_NetworkChanged(bool,bool)", "bar"},
    {"controller", "sig_removedByServer()", "bar"},
    {"controller", "sig_unhideAllWindows(bool)", "bar, chat panel"},
    {"controller", "sig_meetingEnded()", "bar"},
    {"controller", "sig_chatInitCompleted()", "bar, chat panel"},
    {"controller", "sig_chatInitFailed()", "bar"},
    {"controller", "sig_chatUnInitCompleted()", "bar"},
    {"controller", "sig_displayHistory()", "bar"},
    {"controller", "sig_getAccountsError(QString)", "bar"},
    {"controller", "sig_loginComplete(QString)", "bar"},
    {"controller", "sig_getAccountsSuccess(QString)", "bar"},
    {"controller", "sig_BillingCodeUpdated()", "bar"},
    {"controller", "sig_displayAlertServerError()", "bar"},
    {"controller", "sig_displayHeaderError()", "bar"},
    {"controller", "sig_displayScreenCaptureError()", "bar"},
    {"controller", "sig_tokenFailed()", "bar"},
    {"controller", "sig_sessionStarted(bool)", "bar"},
    {"controller", "sig_screenShareInvalidConfig(QString)", "bar"},
    {"controller", "sig_monitorDisconnected()", "bar"},
    {"controller", "sig_sessionEnded(bool,bool)", "bar"},
    {"controller", "sig_escapeKeyPressed()", "bar"},
    {"controller", "sig_updateCustCompleted()", "bar"},
    {"controller", "sig_latestSetupDownloaded(int)", "bar"},
    {"controller", "sig_hostPresenceStatus(bool)", "bar"},
    {"controller", "sig_chatHTTPError(QString)", "bar"},
    {"controller", "sig_chatBubble(bool)", "bar"},
    {"controller", "sig_StartRecordingComplete(ServerResponse)", "bar"},
    {"controller", "sig_StopRecordingComplete(ServerResponse)", "bar"},
    {"controller", "sig_StartMeetingRecordingComplete(ServerResponse)", "bar"},
    {"controller", "sig_StopMeetingRecordingComplete(ServerResponse)", "bar"},
    {"controller", "sig_RecordingAPIFailed(ServerResponse)", "bar"},
    {"controller", "sig_displayToastForSharePresenterRole()", "bar"},
    {"controller", "sig_displayToastForRemoteControl()", "bar"},
    {"controller", "sig_conferenceStarted()", "bar"},
    {"controller", "sig_hideChatDialog(bool)", "bar"},
    {"controller", "sig_closeChatDialog()", "bar"},
    {"controller", "sig_mouseDragged()", "bar"},
    {"controller", "sig_RedrawBorder()", "bar"},
    {"controller", "sig_displayComputerAudioSettingsDialog(bool,bool,bool)", "bar"},
    {"controller", "sig_displayHangUpCallOptions()", "bar"},
    {"controller", "sig_updateAudioIcon(AudioConferencing::eAudioConferencingIcon)", "bar"},
    {"controller", "sig_displayAudioMenuDialog()", "bar"},
    {"controller", "sig_displayComputerAudioConnected(bool,bool)", "bar"},
    {"controller", "sig_callMeOptionSelected()", "bar"},
    {"controller", "sig_dialInByPhoneOptionSelected()", "bar"},
    {"controller", "sig_displayJoinByPhone()", "bar"},
    {"controller", "sig_dialInByPhone()", "bar"},
    {"controller", "sig_audioCallNetworkError(AudioConferencing::eAudioCallFailedErrorCode)", "bar"},
    {"controller", "sig_phoneAudioEndConferenceComplete()", "bar"},
    {"controller", "sig_endConferenceFailed()", "bar"},
    {"controller", "sig_callCleanup()", "bar"},
    {"controller", "sig_quitMeeting()", "bar"},
    {"controller", "sig_screenShareStartInVideo()", "bar"},
    {"controller", "sig_screenShareStopInVideo()", "bar"},
    {"controller", "sig_videoCallStarted()", "bar"},
    {"controller", "sig_setVideoCallingDimensions()", "bar"},
    {"controller", "sig_displayAlertVideoError()", "bar"},
    {"controller", "sig_cameraCaptureError(QString)", "bar"},
    {"controller", "sig_videoAccessComplete(ServerResponse)", "bar"},
    {"controller", "sig_displayWebView(QString)", "bar"},
    {"controller", "sig_validateIDPToken(SSOUser)", "bar"},
    // The desktop session and the shell's services to the home bar.
    {"session events", "goingToSleep()", "bar"},
    {"session events", "resumed()", "bar"},
    {"session events", "locked()", "bar"},
    {"session events", "sessionActiveChanged(bool)", "bar"},
    {"utilities", "sig_mouseMoved()", "bar"},
    // The chat panel to the home bar.
    {"chat panel", "sig_chatHTTPError(QString)", "bar"},
    {"chat panel", "sig_chatBubble(bool)", "bar"},
    {"chat panel", "sig_screenScreenShareCanStart()", "bar"},
    {"chat panel", "sig_restoreChatButton()", "bar"},
    {"chat panel", "sig_remoteVideoInitlaunchVideoDialog()", "bar"},
    {"chat panel", "sig_destroyVideoCallingScreen()", "bar"},
    {"chat panel", "sig_displayPresenterRoleStopping()", "bar"},
    {"chat panel", "sig_closePresenterRoleStopping()", "bar"},
    // The video window to the home bar.
    {"video window", "sig_closeVideoCallingScreen()", "bar"},
    {"video window", "sig_startVideoCall()", "bar"},
    {"video window", "sig_audioConferenceButtonClicked()", "bar"},
    {"video window", "sig_conferenceRecordButtonClicked()", "bar"},
    {"video window", "sig_audioConferencePopupDialogClose()", "bar"},
    {"video window", "sig_inviteParticipantButtonClicked()", "bar"},
    {"video window", "sig_preferencesButtonClicked()", "bar"},
    {"video window", "sig_meetingLockButtonClicked()", "bar"},
    {"video window", "sig_chatButtonOnVideoCallScreen()", "bar"},
    {"video window", "sig_closeVideoPresenterRole()", "bar"},
    // The session controller to the video window.
    {"controller", "sig_cameraConnectionFailed()", "video window"},
    {"controller", "sig_cameraConnectionConnected()", "video window"},
    {"controller", "sig_displayLocalView(QSharedPointer<unsigned char>,QSharedPointer<unsigned char>,int,int)",
     "video window"},
    {"controller", "sig_displayRemoteView(int,QSharedPointer<unsigned char>,int,int,int64)", "video window"},
    {"controller", "sig_displayViewerFrames(QSharedPointer<unsigned char>,int,int)", "video window"},
    {"controller", "sig_closeVideoViewerDialog()", "video window"},
    {"controller", "sig_updatePresenterRoleStateClosed()", "video window"},
    {"controller", "sig_handlePresenterRoleOnVideo(QString)", "video window"},
    {"controller", "sig_setScreenSharingStatus(bool)", "video window"},
    {"controller", "sig_displayScreenSharingText(bool)", "video window"},
    {"controller", "sig_ShowMaximizedParticipantView(Conf_Meeting_Participant)", "video window"},
    {"controller", "sig_RestoreMaximizedParticipantView(Conf_Meeting_Participant)", "video window"},
    {"controller", "sig_displayAnimation()", "video window"},
    {"controller", "sig_pinVideo(pConferenceInfo,int)", "video window"},
    {"controller", "sig_unPinVideo(int)", "video window"},
    {"controller", "sig_minimizeMaximizeYouVideo(bool)", "video window"},
    {"controller", "sig_subscribeVideo(pConferenceInfo,int)", "video window"},
    {"controller", "sig_unsubscribeVideo(int)", "video window"},
    {"controller", "sig_audioCallReconnected()", "video window"},
    {"controller", "sig_audioCallFailedInVideoCall()", "video window"},
    // The chat panel to the video window it is docked in.
    {"chat panel", "sig_videoCapableParticipantFound(pConferenceInfo,Conf_Meeting_Participant)", "video window"},
    {"chat panel", "sig_videoCapableParticipantLeave(Conf_Meeting_Participant)", "video window"},
    {"chat panel", "sig_newParticipantJoin(Conf_Meeting_Participant)", "video window"},
    {"chat panel", "sig_participantLeave(Conf_Meeting_Participant)", "video window"},
    {"chat panel", "sig_participantStateChange(Conf_Meeting_Participant)", "video window"},
    {"chat panel", "sig_removeAllConfereceParticipants()", "video window"},
    // The session controller to the chat panel.
    {"controller", "sig_displayHistoryChatMessages(pHistoryMessageList,bool)", "chat panel"},
    {"controller", "sig_historyStatusListChange(pHistoryStatusList)", "chat panel"},
    {"controller", "sig_displayReceivedChatMessages(pReceivedMessage)", "chat panel"},
    {"controller", "sig_statusChangeReceived(pParticipantPresenceStatus)", "chat panel"},
    {"controller", "sig_chatFileUnShared(ChatAPIResponse)", "chat panel"},
    {"controller", "sig_chatFileStatusReceived(pFileShareStatus)", "chat panel"},
    {"controller", "sig_closeViewerDialog()", "chat panel"},
    {"controller", "sig_passPresenter(int)", "chat panel"},
    {"controller", "sig_removeParticipantFromVideo(int,int,int,QString)", "chat panel"},
    // The participant list's bookkeeping to the chat panel.
    {"participant roster", "selectAllParticipantsRequested()", "chat panel"},
};

// The methods that the bar's steps across the windows need, by owner: each
// must be called (or connected) somewhere in the program's sources.
const char *const kCalledMethods[][2] = {
    {"controller", "endRemoteControl"},
    {"controller", "revokePresenterRole"},
    {"controller", "chatReconnectCallbacks"},
    {"controller", "screenViewerReconnect"},
    {"controller", "generateScreenShareKeyFrame"},
    {"controller", "setStreamingCameraID"},
    {"controller", "getCameraNameFromID"},
    {"bar", "cameraNameFromList"},
    {"bar", "videoCallConnFailed"},
    {"bar", "audioVideoCallConnFailed"},
    {"bar", "videoDisconnectError"},
    {"bar", "refreshChatButton"},
    {"bar", "resetChatButton"},
    {"bar", "on_closeHangupCall"},
    {"bar", "on_screenSharingEnd"},
    {"bar", "on_destroyToast"},
    {"bar", "on_showLoginAfterAlert"},
    {"bar", "on_handleSleepMode"},
    {"bar", "on_handleWakeupMode"},
    {"bar", "on_handleLockScreen"},
    {"bar", "on_handleSwitchUserDisconnect"},
    {"bar", "on_handleSwitchUserConnect"},
    {"video window", "on_chatBubble"},
    {"video window", "setAudioCallButtonState"},
    {"video window", "on_audioCallReconnected"},
    {"video window", "on_audioCallFailedInVideoCall"},
};

// The program's C++ sources without their comment lines.
QString programSources() {
  QString text;
  // Only .cpp files are read, at any depth below app. Headers stay out because a declaration
  // there, such as "void refreshChatButton();", would look like a plain call to the search
  // patterns.
  QDirIterator files(TestSupport::sourceDir() + "/app", {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    // A file that cannot be opened is passed over. Should nothing be readable, the text stays
    // empty and everyStepHasItsCaller() fails on that first.
    if (!file.open(QIODevice::ReadOnly)) continue;
    // A call that is commented out must not count as a caller, so lines whose first visible
    // characters are "//" are dropped. A comment behind code on the same line stays in the text.
    // The line break is put back so that words of neighbouring lines do not run together.
    for (const QByteArray &line : file.readAll().split('\n'))
      if (!line.trimmed().startsWith("//")) text += QString::fromUtf8(line) + '\n';
  }
  return text;
}

}  // namespace

// Checks the wiring in two ways: on live objects, by asking Qt whether a signal is connected, and
// in the program's text, by searching for calls. The windows are built once in initTestCase() and
// shared by the rows, which only look at them, so the rows do not depend on each other's order.
class HomeWiringTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  // The only window this class owns; cleanupTestCase() destroys it explicitly.
  std::unique_ptr<TestHomeBar> m_bar;
  // Borrowed, not owned. First found as a child of the bar, then expected as the same object
  // inside the video window.
  ChatDialog *m_panel = nullptr;
  // Borrowed, not owned. Set once the video window is visible.
  VideoDialog *m_video = nullptr;

  // Turns a sender's name from the route table into the live object. The chat panel, roster and
  // video window exist only after initTestCase() went through; Qt Test runs no test function when
  // it fails, so the pointers are set by the time this is called. A new kind of sender in the
  // table needs a line here.
  QObject *sender(const QString &name) const {
    if (name == "controller") return PlixConference::getInstance();
    // Searched by type among the bar's children, at any depth; null when the bar has none.
    if (name == "session events") return m_bar->findChild<Platform::SessionEvents *>();
    if (name == "utilities") return Utilities::getInstance();
    if (name == "chat panel") return m_panel;
    // Goes through the panel, so m_panel must already be set.
    if (name == "participant roster") return m_panel->participantRoster();
    if (name == "video window") return m_video;
    return nullptr;
  }

 private slots:
  // Brings the program to the state in which all the routes should exist: signed in, in the
  // meeting, own video on, panel docked. The order matters, since each step waits for a window
  // that the step before brings up.
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    m_control.qvstub_reset();
    // Set before the bar is built, as is the setting below, so that the bar starts with both
    // already in place.
    Timings::instance().homeFirstScreenDelayMs = 0;
    SharedDialogServices::useProgramServices();
    SettingsStores::open(SettingsStores::kUserStore)->setValue("ShowQuickTourOnStart", false);
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QVERIFY(signInToTheMeeting(m_bar.get()));
    QVERIFY(joinWithoutAudio());
    // The macro evaluates its expression again and again, so the assignment inside it repeats the
    // search until the panel exists and leaves the found pointer in m_panel.
    QTRY_VERIFY_WITH_TIMEOUT((m_panel = m_bar->findChild<ChatDialog *>()) != nullptr, kWaitMs);
    // The own video opens the video window with the panel docked in it.
    PlixConference::getInstance()->videoStart();
    // The cast gives null while no such window is visible, which keeps the wait going; the first
    // non-null result ends it and stays in m_video.
    QVERIFY(QTest::qWaitFor([&] { return (m_video = qobject_cast<VideoDialog *>(visibleWindow("VideoDialog"))); },
                            kWaitMs));
    // Comparing with m_panel shows that the existing panel moved into the video window. A second
    // panel made for that window would not be the object whose connections the rows look at.
    QTRY_VERIFY_WITH_TIMEOUT(m_video->findChild<ChatDialog *>() == m_panel, kWaitMs);
    QVERIFY(saveScreenshot(m_video, "wiring", "video-window-with-the-panel"));
  }

  // Stops the video while the bar still exists, then destroys the bar. The borrowed pointers are
  // not used after this.
  void cleanupTestCase() {
    PlixConference::getInstance()->videoStop();
    m_bar.reset();
  }

  // Names each row after its route, for example "controller sig_meetingEnded() -> bar", so the
  // test report reads as a list of connections.
  void everyRouteHasItsReceiver_data() {
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QByteArray>("signal");
    for (const Route &route : kRoutes)
      QTest::addRow("%s %s -> %s", route.sender, route.signal, route.receiver)
          << QString(route.sender) << QByteArray(route.signal);
  }

  // Fails with a different message for each cause: the sender is not there, the sender has no such
  // signal, or the signal has no connection.
  void everyRouteHasItsReceiver() {
    QFETCH(QString, sender);
    QFETCH(QByteArray, signal);
    // Written with "this->" because the fetched variable of the same name hides the method.
    const QObject *from = this->sender(sender);
    QVERIFY2(from, qPrintable("no " + sender));
    // Normalising takes out needless spaces and reference signs, so that "sig_sessionEnded(bool,
    // bool)" would find "sig_sessionEnded(bool,bool)". Signals of base classes are found too; an
    // unknown one gives -1.
    const int index = from->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal.constData()));
    // Catches a signal that was renamed or got other arguments. Such a change has to be made in
    // the route table as well.
    QVERIFY2(index >= 0, "the sender has no such signal");
    QVERIFY2(hasReceiver(from, from->metaObject()->method(index)), "nothing receives it");
  }

  // One row for each pair of owner and method in the table above.
  void everyStepHasItsCaller_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("method");
    for (const auto &entry : kCalledMethods)
      QTest::addRow("%s %s", entry[0], entry[1]) << QString(entry[0]) << QString(entry[1]);
  }

  // A call (object->method(, or a plain method( in a member) or a member
  // pointer handed to a connection (&Class::method); a definition
  // (Class::method() is neither. The controller's methods count only when
  // called on the controller, not where it hands them on inside.
  void everyStepHasItsCaller() {
    // Static, so the source tree is read once and not again for each row.
    static const QString sources = programSources();
    // Without this check an unreadable source folder would show up as "nothing calls it" for each
    // method, which hides the real cause.
    QVERIFY(!sources.isEmpty());
    QFETCH(QString, owner);
    QFETCH(QString, method);
    const QString name = QRegularExpression::escape(method);
    // For the controller, "conference->endRemoteControl(" and "getInstance()->endRemoteControl("
    // match, a bare "endRemoteControl(" does not. For the other owners the character before the
    // name decides: "bar->refreshChatButton(" and a bare "refreshChatButton(" match, while
    // "Bar::refreshChatButton(" is a definition and is refused for its colon. Refusing word
    // characters there keeps a longer name that merely ends in this one from matching.
    const QRegularExpression call(
        owner == "controller"
            ? "(?:conference|controller|getInstance\\(\\))\\s*->\\s*" + name + "\\s*\\(|&(?:PlixConference|C)::" + name + "\\b"
            : "(?<![:\\w])" + name + "\\s*\\(|&\\w+::" + name + "\\b");
    QVERIFY2(sources.contains(call), "nothing calls it");
  }

  // The rows carry class names taken from the meta-objects, so renaming a class cannot leave a row
  // behind with the old name.
  void everySlotHasASenderOrACaller_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("bar") << QString(PlixConferenceHomeDialog::staticMetaObject.className());
    QTest::newRow("chat panel") << QString(ChatDialog::staticMetaObject.className());
    QTest::newRow("call-in window") << QString(ConferenceCallInfoDialog::staticMetaObject.className());
  }

  // A slot that no signal reaches and nothing calls is a step that never
  // happens. Slots named on_<object>_<signal> are reached by object name
  // when the form is built.
  void everySlotHasASenderOrACaller() {
    static const QString sources = programSources();
    QFETCH(QString, window);
    // A name that is neither the panel's nor the call-in window's falls to the bar. A window added
    // to the rows therefore needs its own branch here, or the bar would be checked in its place.
    const QMetaObject *meta = window == ChatDialog::staticMetaObject.className() ? &ChatDialog::staticMetaObject
                              : window == ConferenceCallInfoDialog::staticMetaObject.className()
                                  ? &ConferenceCallInfoDialog::staticMetaObject
                                  : &PlixConferenceHomeDialog::staticMetaObject;
    // Two underscores are what counts: "on_okButton_clicked" matches and is left out, while
    // "on_destroyToast" has only one and must have a caller or a connection.
    static const QRegularExpression byObjectName("^on_[A-Za-z0-9]+_[A-Za-z]+$");
    QStringList unreached;
    // Starts at methodOffset(), so only methods declared by the class itself are looked at and
    // slots inherited from Qt's classes are not.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
      const QMetaMethod method = meta->method(i);
      const QString name = QString::fromLatin1(method.name());
      // Signals and invokable methods are passed over as well. The name comes without arguments,
      // so overloads of a slot share one search and a call of one answers for all.
      if (method.methodType() != QMetaMethod::Slot || byObjectName.match(name).hasMatch()) continue;
      const QString escaped = QRegularExpression::escape(name);
      // The pattern of the windows in everyStepHasItsCaller(). It also accepts the text form of a
      // connection, as in "SLOT(resetChatButton())", because the name there follows an opening
      // bracket.
      if (!sources.contains(QRegularExpression("(?<![:\\w])" + escaped + "\\s*\\(|&\\w+::" + escaped + "\\b")))
        unreached << name;
    }
    // The names are gathered first, so one failure lists all the unreached slots of the window at
    // once.
    QVERIFY2(unreached.isEmpty(), qPrintable("nothing reaches " + unreached.join(", ")));
  }
};

// Creates the QApplication that the windows need. The class is declared in a .cpp file, so its moc
// output has to be included below.
QTEST_MAIN(HomeWiringTest)
#include "tst_homewiring.moc"
