// Signing in on a real X server, against the engine's simulated service and
// a private keyring: the sign-in window's own checks and texts, a wrong and
// the right password, the home bar that follows (above other windows, with
// the meeting's ID), the remembered profile, and screenshots of both windows.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include <xcb/xcb.h>

#include <memory>

#include "controllertesting.h"
#include "home/alertdialog.h"
#include "home/loginscreen.h"
#include "home/shareddialogservices.h"
#include "platform/windowsystem.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "session/signinarea.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "testsupport.h"

using namespace HomeTesting;

namespace {

const int kWaitMs = 15000;

// The window's _NET_WM_STATE as another X client sees it.
class OtherClient {
 public:
  OtherClient() : m_connection(xcb_connect(nullptr, nullptr)) {
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_state = atom("_NET_WM_STATE");
    m_above = atom("_NET_WM_STATE_ABOVE");
    // State change requests are sent to the root window; watching it shows
    // every client's requests.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
  }
  ~OtherClient() { xcb_disconnect(m_connection); }

  // The window's height as the X server has it.
  int windowHeight(WId window) {
    xcb_get_geometry_reply_t *reply =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, xcb_window_t(window)), nullptr);
    const int height = reply ? reply->height : -1;
    free(reply);
    return height;
  }

  // Returns once the window manager has handled every request the program
  // made so far and the program has taken in its answers: the window
  // manager answers a request for a frame's extents after those before it.
  void settle() {
    QGuiApplication::sync();
    if (!m_probe) {
      m_probe = xcb_generate_id(m_connection);
      const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_probe, m_root, 0, 0, 1, 1, 0,
                        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }
    readRequests();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = m_probe;
    event.type = atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
    m_extentsAnswered = false;
    QTRY_VERIFY_WITH_TIMEOUT((readRequests(), m_extentsAnswered), kWaitMs);
    QGuiApplication::sync();
  }

  // Tells the window, as a window manager does when it answers a request,
  // that it now has this height at its present place.
  void announceHeight(WId window, int height) {
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, xcb_window_t(window)), nullptr);
    xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, xcb_window_t(window), m_root, 0, 0), nullptr);
    xcb_configure_notify_event_t event{};
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = event.window = xcb_window_t(window);
    event.x = place ? place->dst_x : 0;
    event.y = place ? place->dst_y : 0;
    event.width = geometry ? geometry->width : 0;
    event.height = uint16_t(height);
    free(geometry);
    free(place);
    xcb_send_event(m_connection, 0, xcb_window_t(window), XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
  }

  bool isKeptAbove(WId window) {
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, xcb_window_t(window), m_state, XCB_ATOM_ATOM, 0, 32), nullptr);
    bool above = false;
    if (reply) {
      const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
      for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) above = above || atoms[i] == m_above;
    }
    free(reply);
    return above;
  }

  // Forgets the requests seen so far.
  void clearRequests() {
    readRequests();
    m_keepAboveRequests.clear();
  }

  // Whether a request to put the window above arrived since clearRequests().
  bool receivedKeepAboveRequest(WId window) {
    readRequests();
    return m_keepAboveRequests.contains(xcb_window_t(window));
  }

  // Asks the window manager to let the window down, as a pager would.
  void lowerFromAbove(WId window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = m_state;
    event.data.data32[0] = 0;  // remove
    event.data.data32[1] = m_above;
    event.data.data32[3] = 2;
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
  }

 private:
  xcb_atom_t atom(const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
  }

  void readRequests() {
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
      if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
          reinterpret_cast<xcb_property_notify_event_t *>(event)->window == m_probe)
        m_extentsAnswered = true;
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
        if (message->type == m_state && message->data.data32[0] == 1 && message->data.data32[1] == m_above)
          m_keepAboveRequests.insert(message->window);
      }
      free(event);
    }
  }

  QSet<xcb_window_t> m_keepAboveRequests;
  xcb_connection_t *m_connection;
  xcb_window_t m_root;
  xcb_window_t m_probe = 0;
  bool m_extentsAnswered = false;
  xcb_atom_t m_state, m_above;
};

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window->findChild<Widget *>(name);
}

void enter(QWidget *window, const QString &user, const QString &password) {
  for (const char *name : {"userNameEdit", "passwordEdit"}) child<QLineEdit>(window, name)->clear();
  QTest::keyClicks(child<QLineEdit>(window, "userNameEdit"), user);
  QTest::keyClicks(child<QLineEdit>(window, "passwordEdit"), password);
}

// Locks or unlocks Caps Lock on the X server, as the user's key would.
void setCapsLock(bool on) {
  Platform::WindowSystem *windows = Platform::windowSystem();
  if (windows->capsLockOn() != on) QCOMPARE(QProcess::execute("xdotool", {"key", "Caps_Lock"}), 0);
  QTRY_COMPARE_WITH_TIMEOUT(windows->capsLockOn(), std::optional<bool>(on), kWaitMs);
}

// The heights a window was told it has, by the window system.
class AnnouncedHeights : public QObject {
 public:
  explicit AnnouncedHeights(QWidget *window) { window->installEventFilter(this); }
  QList<int> heights;

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Resize && event->spontaneous())
      heights << static_cast<QResizeEvent *>(event)->size().height();
    return false;
  }
};

QString shownError(QWidget *window, const char *label) {
  QLabel *error = child<QLabel>(window, label);
  return error->isVisible() ? error->text() : QString();
}

}  // namespace

class HomeSignInTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  std::unique_ptr<TestHomeBar> m_bar;
  QWidget *m_signIn = nullptr;

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    Timings::instance().homeFirstScreenDelayMs = 0;
    Timings::instance().homeZOrderPeriodMs = 100;
    SharedDialogServices::useProgramServices();
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QVERIFY(QTest::qWaitFor([&] { return (m_signIn = visibleWindow("Loginscreen")) != nullptr; }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(m_signIn));
    QVERIFY(saveScreenshot(m_signIn, "home", "signin"));
  }

  void cleanup() { VERIFY_NO_CONNECTION_WARNINGS(); }

  void localChecks_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("userError");
    QTest::addColumn<QString>("passwordError");
    QTest::newRow("both empty") << "" << "" << "Username cannot be Empty" << "Password cannot be Empty";
    QTest::newRow("no password") << "demo@plix.example" << "" << "" << "Password cannot be Empty";
    QTest::newRow("blanks only") << "   " << "secret" << "Username cannot be Empty" << "";
    QTest::newRow("not an e-mail address") << "demo" << "secret" << "Invalid Username" << "";
    QTest::newRow("password of 21") << "demo@plix.example" << QString(21, 'x') << ""
                                    << "Password maximum character limit exceeded [max 20 char]. ";
    QTest::newRow("user name of 321") << QString(309, 'a') + "@plix.example" << "secret"
                                      << "User Name maximum character limit exceeded [max 320 char]." << "";
  }

  // Checked in the window: nothing reaches the service, and the window grows
  // for the error line only once.
  void localChecks() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, userError);
    QFETCH(QString, passwordError);
    m_control.qvstub_clearJournal();
    enter(m_signIn, user, password);
    for (int attempt = 0; attempt < 2; ++attempt) QTest::mouseClick(child<QPushButton>(m_signIn, "loginButton"), Qt::LeftButton);
    QCOMPARE(shownError(m_signIn, "errorNameLbl"), userError);
    QCOMPARE(shownError(m_signIn, "errorPasswordLbl"), passwordError);
    QTRY_COMPARE_WITH_TIMEOUT(m_signIn->height(), 454, kWaitMs);
    QCOMPARE(m_control.calls("GetAccountDetails").size(), 0);
  }

  void wrongPassword() {
    enter(m_signIn, "Demo@Plix.Example ", "not-the-password");
    QTest::mouseClick(child<QPushButton>(m_signIn, "loginButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(shownError(m_signIn, "errorPasswordLbl"), QString("Invalid Password"), kWaitMs);
    QCOMPARE(shownError(m_signIn, "errorNameLbl"), QString("Invalid Username"));
    QVERIFY(child<QPushButton>(m_signIn, "loginButton")->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(m_signIn->height(), 454, kWaitMs);
    // Sent lower-cased and trimmed, with the derived credential.
    const QStringList sent = ControllerTesting::callArguments(m_control, "GetAccountDetails");
    QCOMPARE(sent.at(0), QString("demo@plix.example"));
    QCOMPARE(sent.at(1), ControllerTesting::signInHash("demo@plix.example", "not-the-password"));
    QVERIFY(saveScreenshot(m_signIn, "home", "signin-wrong-password"));
  }

  // The window manager answers each change of size in its own time, and the
  // window takes each answer for its size. An answer to the growth before
  // the click, late, must not swallow the growth when the server refuses the
  // password: the window ends at the height of the error rows.
  void aLateAnswerOfTheWindowManagerKeepsTheErrorHeight() {
    OtherClient other;
    enter(m_signIn, "", "");
    QTest::mouseClick(child<QPushButton>(m_signIn, "loginButton"), Qt::LeftButton);
    other.settle();
    QCOMPARE(other.windowHeight(m_signIn->winId()), 454);
    QCOMPARE(m_signIn->height(), 454);

    m_control.qvstub_setGate("GetAccountDetails", 1);
    enter(m_signIn, "demo@plix.example", "not-the-password");
    QTest::mouseClick(child<QPushButton>(m_signIn, "loginButton"), Qt::LeftButton);
    other.settle();
    QCOMPARE(other.windowHeight(m_signIn->winId()), 444);
    QCOMPARE(m_signIn->height(), 444);

    AnnouncedHeights announced(m_signIn);
    other.announceHeight(m_signIn->winId(), 454);
    QTRY_VERIFY_WITH_TIMEOUT(announced.heights.contains(454), kWaitMs);
    m_control.qvstub_setGate("GetAccountDetails", 0);
    QTRY_COMPARE_WITH_TIMEOUT(shownError(m_signIn, "errorPasswordLbl"), QString("Invalid Password"), kWaitMs);
    other.settle();
    QCOMPARE(other.windowHeight(m_signIn->winId()), 454);
    QCOMPARE(m_signIn->height(), 454);
  }

  // A sign-in the server never answers is given up with an alert saying so;
  // the fields show no error and the window can sign in again at once.
  void unansweredSignInIsGivenUp() {
    Timings::instance().signInAnswerTimeoutMs = 200;
    m_control.qvstub_setGate("GetAccountDetails", 1);
    enter(m_signIn, "demo@plix.example", "not-the-password");
    QTest::mouseClick(child<QPushButton>(m_signIn, "loginButton"), Qt::LeftButton);
    QWidget *alert = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (alert = visibleAlert(SignInArea::kNoAnswerText)) != nullptr; }, kWaitMs));
    QCOMPARE(child<QLabel>(alert, "alertTitle")->text(), QString("No answer from the server"));
    QVERIFY(child<QPushButton>(m_signIn, "loginButton")->isVisible());
    QCOMPARE(shownError(m_signIn, "errorNameLbl"), QString());
    QCOMPARE(shownError(m_signIn, "errorPasswordLbl"), QString());
    QVERIFY(saveScreenshot(alert, "home", "signin-no-answer"));
    QTest::mouseClick(child<QPushButton>(alert, "centerButton"), Qt::LeftButton);
    QTRY_VERIFY(!visibleAlert(SignInArea::kNoAnswerText));
    // The request held at the server ends; its late answer belongs to no sign-in.
    m_control.qvstub_setGate("GetAccountDetails", 0);
    Timings::instance().signInAnswerTimeoutMs = Timings().signInAnswerTimeoutMs;
  }

  void rightPasswordShowsTheHomeBar() {
    enter(m_signIn, " demo@plix.example", ControllerTesting::kDemoPassword);
    QTest::mouseClick(child<QCheckBox>(m_signIn, "rememberMeChkButton"), Qt::LeftButton,
                      Qt::NoModifier, QPoint(9, 13));
    QVERIFY(child<QCheckBox>(m_signIn, "rememberMeChkButton")->isChecked());
    QTest::keyClick(child<QLineEdit>(m_signIn, "passwordEdit"), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("Loginscreen"), kWaitMs);
    auto *meetingId = child<QLabel>(m_bar.get(), "MeetingID");
    QTRY_COMPARE_WITH_TIMEOUT(meetingId->text(), QString("555-0100-001"), kWaitMs);
    QVERIFY(m_bar->isVisible());
    QCOMPARE(m_bar->quits, 0);
    QVERIFY(saveScreenshot(m_bar.get(), "home", "homebar"));

    // Remembered: the keyring holds the trimmed name and the credential.
    QVERIFY(SettingsStores::open(SettingsStores::kUserStore)->value("RememberMe").toBool());
    QString user, credential;
    Utilities::getInstance()->readProfileCredentials(user, credential);
    QCOMPARE(user, QString("demo@plix.example"));
    QCOMPARE(credential, ControllerTesting::signInHash("demo@plix.example", ControllerTesting::kDemoPassword));
  }

  // The bar stays above other windows: let down by another client, it asks
  // to be kept above again.
  void homeBarStaysOnTop() {
    OtherClient other;
    QTRY_VERIFY_WITH_TIMEOUT(other.isKeptAbove(m_bar->winId()), kWaitMs);
    other.clearRequests();
    other.lowerFromAbove(m_bar->winId());
    // The bar may put itself back before this test could see it let down, so
    // its request is what shows that it noticed.
    QTRY_VERIFY_WITH_TIMEOUT(other.receivedKeepAboveRequest(m_bar->winId()), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(other.isKeptAbove(m_bar->winId()), kWaitMs);
  }

  // A new sign-in window offers the remembered profile: the password field
  // holds the credential's first 20 characters, and sending them sends the
  // remembered credential unchanged.
  void rememberedProfileFillsTheWindow() {
    Loginscreen window(m_bar.get());
    const QString credential = ControllerTesting::signInHash("demo@plix.example", ControllerTesting::kDemoPassword);
    QVERIFY(child<QCheckBox>(&window, "rememberMeChkButton")->isChecked());
    QCOMPARE(child<QLineEdit>(&window, "userNameEdit")->text(), QString("demo@plix.example"));
    QCOMPARE(child<QLineEdit>(&window, "passwordEdit")->text(), credential.left(20));
  }

  // The note follows the keyboard's lock, whatever case the letters come in.
  void capsLockNoteFollowsTheKeyboardLock() {
    Loginscreen window(m_bar.get());
    auto *password = child<QLineEdit>(&window, "passwordEdit");
    auto *note = child<QLabel>(&window, "capsLockAlertLbl");
    setCapsLock(true);
    QTest::keyClicks(password, "a1");
    QVERIFY(!note->isHidden());
    setCapsLock(false);
    QTest::keyClicks(password, "B");
    QVERIFY(note->isHidden());
  }

  // A sign-in window destroyed while shown, with the focus in its password
  // field: none of its slots answers the field's end of editing.
  void destroyedWithTheFocusInAFieldRunsNoSlot() {
    auto *window = new Loginscreen(m_bar.get());
    const TestSupport::TeardownWitness witness = TestSupport::destroyWithFocusIn(
        window, child<QLineEdit>(window, "passwordEdit"), child<QLabel>(window, "capsLockAlertLbl"));
    QVERIFY(witness.fieldFinished);
    QVERIFY(witness.markUntouched);
  }
};

QTEST_MAIN(HomeSignInTest)
#include "tst_homesignin.moc"
