// The program's frameless windows closed with the window manager, as a user
// does with Alt+F4 under openbox: each does what its own close (or cancel)
// does and tells its owner so, instead of only going out of sight with its
// owner waiting for it. A window that offers no close at that moment (the
// busy indicator, a notice without its close button) stays.

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <vector>

#include "altf4.h"
#include "chatwindows/chatdialog.h"
#include "chatwindows/chatsymbols.h"
#include "controllertesting.h"
#include "home/alertdialog.h"
#include "home/audiosettingsmenu.h"
#include "home/billingcodedialog.h"
#include "home/computeraudio.h"
#include "home/computeraudioconnected.h"
#include "home/conferencecallinfodialog.h"
#include "home/confirmationdialogs.h"
#include "home/crashlogreporter.h"
#include "home/forgotdialog.h"
#include "home/generictoastdialog.h"
#include "home/hangupcall.h"
#include "home/loginscreen.h"
#include "home/meetinginvite.h"
#include "home/preloaderdialog.h"
#include "home/quicktourdialog.h"
#include "home/ssoemaildialog.h"
#include "home/toastmessage.h"
#include "home/versionupdatedialog.h"
#include "home/voiceconnection.h"
#include "session/plixconference.h"
#include "sharingwindows/remotesharingprogressdialog.h"
#include "sharingwindows/sharingoptionsdialog.h"
#include "shell/timings.h"
#include "testsupport.h"

namespace {

// An upper bound, not a fixed delay: the QTRY macros poll and go on as soon as the condition
// holds, so only a failing row spends the whole 20 seconds.
const int kWaitMs = 20000;

// A window to close, and what its own close tells: the signal (as SIGNAL()
// names it) of the object that reports it, with its arguments, and what
// else its close leaves true. No signal: the window offers no close and must
// stay.
struct Closing {
  // A raw pointer that the test puts into a QPointer at once, because a close may destroy the
  // window.
  QWidget *window;
  QObject *teller = nullptr;
  const char *signal = nullptr;
  // Compared with the recorded call as a whole list, so number and order count too; an empty list
  // stands for a signal without arguments.
  QVariantList arguments;
  // Looked at only after the signal has arrived, and only if set; a row without a signal never
  // gets to it.
  std::function<bool()> leaves;
};

// Holds a recipe instead of a window: the table is also read just to name the rows, and each
// window must be built afresh under the owner of its own test run.
struct Case {
  const char *name;
  std::function<Closing(QWidget *owner)> make;
};

// Built on the first call and kept, so the index that the data function stores for a row still
// finds the same entry when the test function looks it up.
const std::vector<Case> &cases() {
  static const std::vector<Case> all = {
      {"log sending dialog",
       [](QWidget *owner) {
         auto *w = new CrashLogReporter(owner);
         return Closing{w, w, SIGNAL(sig_destroyCrashDialog(bool, bool)), {false, false}};
       }},
      {"update offer",
       [](QWidget *owner) {
         auto *w = new VersionUpdateDialog(owner, "https://updates.plix.example/PlixConferenceSetup.exe", false);
         return Closing{w, w, SIGNAL(sig_versionUpdateCancel(bool)), {false}};
       }},
      {"mandatory update offer",
       [](QWidget *owner) {
         // Differs from the row above only in the last constructor argument, which has to come
         // back as the argument of the cancel signal: true here, false there.
         auto *w = new VersionUpdateDialog(owner, "https://updates.plix.example/PlixConferenceSetup.exe", true);
         return Closing{w, w, SIGNAL(sig_versionUpdateCancel(bool)), {true}};
       }},
      {"sign-in window",
       [](QWidget *owner) {
         auto *w = new Loginscreen(owner);
         return Closing{w, w, SIGNAL(sig_destroyLoginWindow()), {}};
       }},
      {"password recovery",
       [](QWidget *owner) {
         auto *w = new ForgotDialog(owner);
         return Closing{w, w, SIGNAL(sig_showLoginWnd()), {}};
       }},
      {"recovery notice",
       [](QWidget *owner) {
         auto *w = new LoginPwdRecoveryConfirmationDialog(owner);
         return Closing{w, w, SIGNAL(sig_closeConfirmation()), {}};
       }},
      {"single sign-on address",
       [](QWidget *owner) {
         auto *w = new SSOEmailDialog(owner);
         return Closing{w, w, SIGNAL(sig_showLoginWnd()), {}};
       }},
      {"billing code waiting for the server",
       [](QWidget *owner) {
         auto *w = new BillingCodeDialog(owner);
         // Found by object name and used unchecked, so renaming that child in the dialog crashes
         // this row instead of failing it.
         QWidget *busy = w->findChild<QWidget *>("preloaderAnimation");
         // Shown by hand to put the dialog into its waiting state; otherwise the check that it is
         // hidden after the close would prove nothing.
         busy->show();
         // finished(0) is QDialog's Rejected result. The lambda keeps a bare pointer to a child of
         // the dialog, so it has to run before the test deletes the window.
         return Closing{w, w, SIGNAL(finished(int)), {0}, [busy] { return busy->isHidden(); }};
       }},
      {"quick tour",
       [](QWidget *owner) {
         auto *w = new QuickTourDialog(owner);
         return Closing{w, w, SIGNAL(sig_closeQuickTourDialog()), {}};
       }},
      {"meeting invitation",
       [](QWidget *owner) {
         auto *w = new MeetingInvite(owner);
         return Closing{w, w, SIGNAL(sig_destroyMeetingInvite()), {}};
       }},
      {"copy confirmation",
       [](QWidget *) {
         // Built with a null first argument instead of the owner, so the owner's destruction does
         // not free it; the delete at the end of the test does.
         auto *w = new ToastMessage(nullptr, 1, "https://plix.example/join/5550100001");
         return Closing{w, w, SIGNAL(sig_closeUpdateDialog()), {}};
       }},
      {"video access confirmation",
       [](QWidget *owner) {
         auto *w = new VideoAccessConfirmationDialog(owner);
         // Expects 1, QDialog's Accepted, where the billing code dialog expects 0: closing this
         // confirmation counts as accepting it.
         return Closing{w, w, SIGNAL(finished(int)), {1}};
       }},
      {"privacy policy",
       [](QWidget *owner) {
         auto *w = new PrivacyPolicy(owner);
         return Closing{w, w, SIGNAL(sig_destroyPrivacyScreen()), {}};
       }},
      {"hang-up options",
       [](QWidget *owner) {
         auto *w = new HangupCall(owner);
         return Closing{w, w, SIGNAL(sig_closeHangupCall()), {}};
       }},
      {"audio menu",
       [](QWidget *owner) {
         auto *w = new AudioSettingsMenu(owner, true);
         return Closing{w, w, SIGNAL(sig_closeAudioMenuDialog()), {}};
       }},
      {"connected audio menu",
       [](QWidget *owner) {
         auto *w = new ComputerAudioConnected(owner, true);
         return Closing{w, w, SIGNAL(sig_closeAudioDialog()), {}};
       }},
      {"call selection",
       [](QWidget *owner) {
         auto *w = new VoiceConnection(owner);
         return Closing{w, w, SIGNAL(sig_closeCallConnectionDialog()), {}};
       }},
      {"computer audio settings",
       [](QWidget *owner) {
         auto *w = new ComputerAudio(owner, true, false);
         return Closing{w, w, SIGNAL(sig_closeComputerAudioSettingsDialog()), {}};
       }},
      {"dial-in numbers",
       [](QWidget *owner) {
         auto *w = new ConferenceCallInfoDialog(owner);
         return Closing{w, w, SIGNAL(sig_conferenceCallInfoQuit()), {}};
       }},
      {"two-line notice",
       [](QWidget *owner) {
         auto *w = new GenericToastDialog(owner, "Recording", "The meeting is recorded.");
         return Closing{w, w, SIGNAL(sig_destroyToast()), {}};
       }},
      {"alert",
       [](QWidget *owner) {
         auto *w = new AlertDialog(owner);
         w->setTitle("Warning");
         w->setDescription("The meeting has ended.");
         w->setSingleButtonMode(true);
         return Closing{w, w, SIGNAL(rejected()), {}};
       }},
      {"alert without its close button",
       [](QWidget *owner) {
         auto *w = new AlertDialog(owner);
         w->setDescription("Connecting...");
         w->showPreloader(false);
         // With only the window given, teller and signal stay null, which sends the test down the
         // branch where the window has to remain visible.
         return Closing{w};
       }},
      {"busy indicator",
       [](QWidget *) {
         // The shared instance and not a new window, so the test hides it afterwards and must not
         // delete it.
         PreloaderDialog *w = PreloaderDialog::getInstance();
         return Closing{w};
       }},
      {"chat panel",
       [](QWidget *) {
         auto *w = new ChatDialog(nullptr);
         // The one row whose signal comes from another object: the panel's close is reported by
         // the conference singleton, so the spy has to listen there.
         return Closing{w, PlixConference::getInstance(), SIGNAL(sig_closeChatDialog()), {}};
       }},
      {"chat symbols",
       [](QWidget *owner) {
         auto *w = new ChatSymbols(owner);
         return Closing{w, w, SIGNAL(sig_chatSymbolsHidden()), {}};
       }},
      {"share picker",
       [](QWidget *owner) {
         auto *w = new SharingOptionsDialog(owner, false, true);
         return Closing{w, w, SIGNAL(sig_closeSharingOptionsDialog()), {}};
       }},
      {"remote presenter's progress",
       [](QWidget *owner) {
         auto *w = new RemoteSharingProgressDialog(owner, "Ann", "ann@plix.example");
         return Closing{w, w, SIGNAL(sig_destroyRemoteProgress()), {}};
       }},
  };
  return all;
}

}  // namespace

class WindowManagerCloseTest : public QObject {
  Q_OBJECT

  EngineControl m_control;

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    // The notices stay up for the test, not for a few seconds.
    Timings::instance().toastMessageMs = 600000;
    // Ten minutes against a wait of 20 seconds: a notice that ran out by itself during a row could
    // be mistaken for one closed by the key press.
    Timings::instance().genericToastMs = 600000;
    Timings::instance().chatToastMs = 600000;
    // Creates the singleton up front, before a row builds windows or spies on it.
    PlixConference::getInstance();
  }

  void closedAsByTheirOwnClose_data() {
    QTest::addColumn<int>("index");
    // The row carries only an index, since QtTest columns need types known to the meta-type system
    // and a Case holds a std::function. The cast matches the column's declared int; QtTest rejects
    // another type.
    for (size_t i = 0; i < cases().size(); ++i) QTest::newRow(cases()[i].name) << int(i);
  }

  // Builds the row's window, starts listening, shows it, presses Alt+F4 and then checks either the
  // report or the refusal. The key goes through the window system, so its effect arrives later and
  // both branches have to wait for it.
  void closedAsByTheirOwnClose() {
    QFETCH(int, index);
    QWidget owner;
    owner.setGeometry(400, 100, 600, 60);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const Closing closing = cases()[size_t(index)].make(&owner);
    // Becomes null if the window is destroyed while it closes, which keeps the cleanup at the end
    // from deleting it twice.
    QPointer<QWidget> window = closing.window;
    std::unique_ptr<QSignalSpy> told;
    // Listens before the window is shown, so a report sent too early, while it is being shown, is
    // counted as well and shows up as a wrong count.
    if (closing.signal) told = std::make_unique<QSignalSpy>(closing.teller, closing.signal);
    window->show();
    window->raise();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Must exist before the key press, or the line about the refused close could be written before
    // anyone records it.
    TestSupport::TraceCapture trace;
    QVERIFY(TestSupport::pressAltF4(window->winId()));
    if (told) {
      // Waits for exactly one report: a close that tells its owner twice in one go leaves the
      // count at 2, and the row fails after the timeout.
      QTRY_COMPARE_WITH_TIMEOUT(told->count(), 1, kWaitMs);
      QCOMPARE(told->first(), closing.arguments);
      if (closing.leaves) QVERIFY(closing.leaves());
    } else {
      // Waits for the refusal in the trace first. Visibility alone would pass straight after the
      // key press, before the request had reached the window.
      QTRY_VERIFY_WITH_TIMEOUT(trace.contains("offers no close now"), kWaitMs);
      QVERIFY(window->isVisible());
      // The window refused to close, so it is put away here to keep it from covering the windows
      // of later rows.
      window->hide();
    }
    if (window && window != PreloaderDialog::getInstance()) delete window;
  }
};

QTEST_MAIN(WindowManagerCloseTest)
#include "tst_windowmanagerclose.moc"
