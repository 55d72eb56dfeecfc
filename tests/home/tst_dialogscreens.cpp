// On a real X server: the shared dialogs leave the desktop's pointer and
// keyboard to other programs, and screenshots of them are kept for a person
// to look at.

#include <QDir>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <xcb/xcb.h>

#include <functional>
#include <memory>

#include "home/alertdialog.h"
#include "home/busyanimationlabel.h"
#include "home/preloaderdialog.h"
#include "home/programlook.h"
#include "testsupport.h"

namespace {

// Whether another X client can grab the pointer and the keyboard now.
bool otherClientCanGrab() {
  // This opens a second connection of its own, so the X server treats it as a different client
  // from the Qt test program: a grab held by Qt makes the requests below fail, whereas a client
  // can always re-grab what it holds itself. xcb_connect returns an object even on failure, hence
  // the error check instead of a null test; the deleter disconnects on every return path.
  std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> connection(xcb_connect(nullptr, nullptr),
                                                                            xcb_disconnect);
  if (xcb_connection_has_error(connection.get())) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
  // A grab refused because another client holds the device still brings a reply, with a status
  // other than success; a null reply means an error or a lost connection. Both cases count as not
  // grabbable.
  auto *pointer = xcb_grab_pointer_reply(
      connection.get(),
      xcb_grab_pointer(connection.get(), 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                       XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
      nullptr);
  auto *keyboard = xcb_grab_keyboard_reply(
      connection.get(),
      xcb_grab_keyboard(connection.get(), 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
      nullptr);
  const bool grabbed = pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS && keyboard &&
                       keyboard->status == XCB_GRAB_STATUS_SUCCESS;
  // xcb replies are allocated with malloc and belong to the caller; free accepts the null ones
  // too.
  free(pointer);
  free(keyboard);
  // Both ungrabs are sent even if only one grab succeeded, since releasing a device this client
  // does not hold has no effect. The flush pushes the buffered requests out before the connection
  // closes.
  xcb_ungrab_pointer(connection.get(), XCB_CURRENT_TIME);
  xcb_ungrab_keyboard(connection.get(), XCB_CURRENT_TIME);
  xcb_flush(connection.get());
  return grabbed;
}

// The window as it looks on a desktop, laid over a plain grey background.
QImage screenshot(QWidget *window) {
  // The widget is rendered by Qt instead of being copied from the screen, so neither overlapping
  // windows nor a window manager's frame appear in the picture.
  const QImage own = window->grab().toImage();
  // The extra 40 pixels leave a 20 pixel margin on each side: a 300 x 200 window gives a 340 x 240
  // picture.
  QImage shot(own.size() + QSize(40, 40), QImage::Format_ARGB32);
  shot.fill(QColor(224, 224, 230));
  QPainter(&shot).drawImage(20, 20, own);
  return shot;
}

// A failed check returns from this helper only. The test is marked as failed, but its caller
// carries on after the call.
void saveScreenshot(QWidget *window, const QString &name) {
  const QString folder = TestSupport::artifactsDir() + "/dialogs";
  QVERIFY(QDir().mkpath(folder));
  // The picture includes the 20 pixel margin, so window coordinates need 20 added: in a window 180
  // high, the colour check below reads the point (26, 110).
  const QImage shot = screenshot(window);
  QVERIFY(shot.save(folder + "/" + name + ".png"));
  // The panel is there: its purple shows in the middle of the left edge.
  QCOMPARE(shot.pixelColor(20 + 6, 20 + window->height() / 2), QColor(86, 79, 130));
}

using AlertSetUp = std::function<AlertDialog *()>;

// The height comes before the width, as in AlertDialog's constructor. The dialog has no parent, so
// the caller must delete it.
AlertDialog *notice(int height, int width, const QString &title, AlertImageType image, const QString &text,
                    bool single) {
  auto *alert = new AlertDialog(nullptr, height, width);
  alert->setTitle(title);
  alert->setDisplayImage(image);
  alert->setDescription(text);
  alert->setSingleButtonMode(single);
  return alert;
}

}  // namespace

// Needed for the test data column and QFETCH, which carry the set-up function as a meta type. It
// must stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(AlertSetUp)

class TestDialogScreens : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void alertsLeaveTheDesktopUngrabbed_data();
  void alertsLeaveTheDesktopUngrabbed();
  void alertScreenshots_data();
  void alertScreenshots();
  void busyIndicatorScreenshot();
};

void TestDialogScreens::initTestCase() {
  ProgramLook::install();
  // A grab already held by some other program would fail the later checks whatever the dialogs do;
  // failing here stops the whole run with the real reason.
  QVERIFY2(otherClientCanGrab(), "the test display itself is grabbed");
}

void TestDialogScreens::alertsLeaveTheDesktopUngrabbed_data() {
  QTest::addColumn<bool>("modal");
  QTest::newRow("shown") << false;
  QTest::newRow("run modally") << true;
}

void TestDialogScreens::alertsLeaveTheDesktopUngrabbed() {
  QFETCH(bool, modal);
  AlertDialog alert(nullptr);
  alert.setTitle("Error");
  alert.setDisplayImage(AlertImageType::ConnectionError);
  alert.setDescription("Unable to connect to meeting server.");
  alert.setSingleButtonMode(true);
  // Starts as false, so that a shown alert that is never exposed still fails the final check: a
  // failing QVERIFY inside the lambda leaves only the lambda.
  bool grabbable = false;
  auto check = [&] {
    QVERIFY(QTest::qWaitForWindowExposed(&alert));
    // Asked while the alert is still up, because closing it could release the very grab being
    // looked for.
    grabbable = otherClientCanGrab();
    alert.done(1);
  };
  if (modal) {
    // exec() blocks, so the check is queued first and runs inside the dialog's own event loop. Its
    // done(1) then ends that loop and becomes the result of exec().
    QTimer::singleShot(0, &alert, check);
    QCOMPARE(alert.exec(), 1);
  } else {
    alert.show();
    check();
  }
  QVERIFY(grabbable);
}

void TestDialogScreens::alertScreenshots_data() {
  // Rows hold functions, not dialogs: each alert is created only when its own row runs.
  QTest::addColumn<AlertSetUp>("setUp");
  QTest::newRow("notice") << AlertSetUp([] {
    return notice(0, 0, "Error", AlertImageType::ConnectionError,
                  "Unable to connect to meeting server.\nPlease check and try again.", true);
  });
  QTest::newRow("question") << AlertSetUp([] {
    return notice(0, 0, "End this meeting?", AlertImageType::Warning,
                  "You are about to end this meeting for all attendees", false);
  });
  QTest::newRow("yes_no") << AlertSetUp([] {
    AlertDialog *alert = notice(0, 0, "Presenter role", AlertImageType::Presenter,
                                "Take the presenter role back?", false);
    alert->setYesNoLayout();
    return alert;
  });
  QTest::newRow("save_discard") << AlertSetUp([] {
    auto *alert = new AlertDialog(nullptr, 164, 395);
    alert->setTitle("");
    alert->setDescription("You have unsaved changes. \nwould you like to save or cancel them?");
    alert->setSingleButtonMode(false);
    alert->setSaveCancelLayout();
    return alert;
  });
  QTest::newRow("update_result") << AlertSetUp([] {
    AlertDialog *alert = notice(216, 342, "Update Completed", AlertImageType::Information, "", true);
    alert->setUpdateResultLayout();
    return alert;
  });
  QTest::newRow("wide_530") << AlertSetUp([] {
    return notice(175, 530, "Presenter role passed", AlertImageType::Presenting,
                  "You handed the presenter role to Alice.", true);
  });
  QTest::newRow("wide_456") << AlertSetUp([] {
    return notice(190, 456, "Stop sharing?", AlertImageType::PresenterReturn,
                  "Your screen is being shared with all attendees.", false);
  });
  for (int mode = 1; mode <= 3; ++mode) {
    // The tags become call_failure_1 to call_failure_3. newRow copies the text, so the temporary
    // name may go away afterwards.
    const QByteArray name = "call_failure_" + QByteArray::number(mode);
    // The mode is captured by value because the function runs long after the loop has ended. Mode
    // 1 is 210 high with single-button mode off; modes 2 and 3 are 180 high with it on.
    QTest::newRow(name.constData()) << AlertSetUp([mode] {
      auto *alert = new AlertDialog(nullptr, mode == 1 ? 210 : 180, 450);
      alert->setTitle("Computer audio and video failed");
      alert->setDescription("How do you want to continue?");
      alert->setCallFailureLayout(CallFailureLayout(mode), 2, true, true);
      alert->setSingleButtonMode(mode != 1);
      return alert;
    });
  }
  QTest::newRow("waiting") << AlertSetUp([] {
    AlertDialog *alert = notice(0, 0, "Presenter role", AlertImageType::Presenter,
                                "Waiting for Alice to accept the presenter role.", true);
    alert->showPreloader(true);
    return alert;
  });
  QTest::newRow("message") << AlertSetUp([] {
    AlertDialog *alert = notice(129, 0, "Recording", AlertImageType::Information,
                                "This meeting is being recorded.", true);
    alert->hideAllButtons(true);
    return alert;
  });
}

void TestDialogScreens::alertScreenshots() {
  QFETCH(AlertSetUp, setUp);
  // Takes over the parentless dialog the row's function creates, deleting it even when a check
  // returns early.
  std::unique_ptr<AlertDialog> alert(setUp());
  alert->move(200, 200);
  alert->show();
  QVERIFY(QTest::qWaitForWindowExposed(alert.get()));
  // Only a spinner that is actually visible is waited for, as in the "waiting" row; the picture is
  // then taken after the animation has left its first frame.
  if (auto *spinner = alert->findChild<BusyAnimationLabel *>(); spinner && spinner->isVisible())
    QTRY_VERIFY(spinner->animation()->currentFrameNumber() > 0);
  // The row's tag names the file, for example alert_yes_no.png, so tags must be unique and usable
  // in file names.
  saveScreenshot(alert.get(), QString("alert_") + QTest::currentDataTag());
}

void TestDialogScreens::busyIndicatorScreenshot() {
  // The instance is shared and not deleted here, so the test hides it again at the end.
  PreloaderDialog *preloader = PreloaderDialog::getInstance();
  preloader->placeNearRect(true, 0, 0, 1920, 1080);
  preloader->show();
  QVERIFY(QTest::qWaitForWindowExposed(preloader));
  // Waits for frame 3 or later, which proves that the animation is advancing.
  QTRY_VERIFY(preloader->animationLabel()->animation()->currentFrameNumber() > 2);
  saveScreenshot(preloader, "busy_indicator");
  preloader->hide();
}

// QTEST_MAIN supplies main() with the application object the widgets need. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDialogScreens)
#include "tst_dialogscreens.moc"
