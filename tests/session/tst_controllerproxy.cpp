// A proxy that asks for authentication: the controller's proxy prompt with
// the proxy dialog, answered through simulated input, the calls that go
// through after it, and the dialog's own checks.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>

#include "controllertesting.h"
#include "home/alertdialog.h"
#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/credentialfield.h"
#include "shell/launchmodes.h"
#include "shell/proxyscreen.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "testsupport.h"

using namespace ControllerTesting;

namespace {

const int kWaitMs = 15000;

Proxyscreen *openProxyDialog() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *dialog = qobject_cast<Proxyscreen *>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

int openProxyDialogs() {
  int open = 0;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (qobject_cast<Proxyscreen *>(widget) && widget->isVisible()) ++open;
  return open;
}

void typeInto(QWidget *dialog, const char *edit, const QString &text) {
  auto *field = dialog->findChild<QLineEdit *>(edit);
  field->clear();
  QTest::keyClicks(field, text);
}

void click(QWidget *dialog, const char *button) {
  QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
}

// Plays the user in front of the proxy dialog: each time one is shown (and
// the given condition holds) it answers with the next answer. The dialog
// runs in a nested event loop of the controller, so the answers come from a
// timer of this loop.
class ProxyDialogUser : public QObject {
 public:
  struct Answer {
    QString user;
    QString password;
    bool cancel = false;
  };

  ProxyDialogUser() {
    connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
    m_timer.start(10);
  }

  void answerWith(QList<Answer> answers) { m_answers = answers; }
  // Answers only once this holds.
  void answerWhen(std::function<bool()> condition) { m_condition = std::move(condition); }

  int dialogsSeen = 0;
  int mostOpenAtOnce = 0;

 private:
  void look() {
    mostOpenAtOnce = qMax(mostOpenAtOnce, openProxyDialogs());
    Proxyscreen *dialog = openProxyDialog();
    if (!dialog || dialog == m_answered || (m_condition && !m_condition())) return;
    m_answered = dialog;
    ++dialogsSeen;
    const Answer answer = m_answers.isEmpty() ? Answer{QString(), QString(), true} : m_answers.takeFirst();
    if (answer.cancel) {
      click(dialog, "cancelButton");
      return;
    }
    typeInto(dialog, "userNameEdit", answer.user);
    typeInto(dialog, "passwordEdit", answer.password);
    click(dialog, "loginButton");
  }

  QTimer m_timer;
  QList<Answer> m_answers;
  std::function<bool()> m_condition;
  QPointer<Proxyscreen> m_answered;  // a new dialog may take a deleted one's address
};

QString storedProxyPassword() {
  QString user, password;
  Utilities::getInstance()->readProxyCredentials(user, password);
  return password;
}

}  // namespace

class ControllerProxyTest : public QObject {
  Q_OBJECT

 private:
  void requireProxy(const char *user, const char *password) {
    m_control.qvstub_reset();
    m_control.qvstub_requireProxyCredentials(user, password);
    m_control.qvstub_scriptAnswer("StartConferenceMeeting", 200, 4, "");
  }

  // Signs in; the user answers the one prompt with the proxy password.
  void signInAnsweringOnePrompt(const QString &proxyPassword) {
    ProxyDialogUser user;
    user.answerWith({{"proxy-user", proxyPassword}});
    QSignalSpy success(m_controller, &PlixConference::sig_getAccountsSuccess);
    signIn(kDemoUser, kDemoPassword);
    QTRY_COMPARE_WITH_TIMEOUT(success.count(), 1, kWaitMs);
    QCOMPARE(user.dialogsSeen, 1);
  }

  EngineControl m_control;
  PlixConference *m_controller = nullptr;

 private slots:
  void initTestCase() {
    QVERIFY(prepare(m_control));
    ProgramLook::loadImages();
    // A manual HTTP proxy; the engine plays it.
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("ProxyType", 1);
    store->setValue("ProxyHost", "127.0.0.1");
    store->setValue("ProxyPort", 3128);
    store->sync();
    m_controller = PlixConference::getInstance();
  }


  void cleanup() { Timings::instance().signInAnswerTimeoutMs = Timings().signInAnswerTimeoutMs; }

  void signInThroughAnAuthenticatingProxy() {
    requireProxy("proxy-user", "proxy-pass-1");
    ProxyDialogUser user;
    user.answerWith({{"proxy-user", "proxy-pass-1"}});
    QSignalSpy success(m_controller, &PlixConference::sig_getAccountsSuccess);
    QSignalSpy proxyChanged(m_controller, &PlixConference::sig_ProxyChanged);
    TestSupport::TraceCapture trace;
    signIn(kDemoUser, kDemoPassword);
    QTRY_COMPARE_WITH_TIMEOUT(success.count(), 1, kWaitMs);
    QCOMPARE(user.dialogsSeen, 1);
    QCOMPARE(proxyChanged.count(), 1);
    QVERIFY(trace.contains("Display Proxy Window"));
    // The credentials went to the keyring and, from there, to the engine.
    QCOMPARE(storedProxyPassword(), QString("proxy-pass-1"));
    QVERIFY(m_control.calls("ChangeProxySettings").size() >= 1);
    QCOMPARE(m_control.calls("GetAccountDetails").size(), 2);
    for (const QString &line : trace.lines()) QVERIFY2(!line.contains("proxy-pass-1"), qPrintable(line));
  }

  // The time the user takes to answer the prompt does not count against the
  // server's answer to the sign-in, which has its whole time again after
  // the prompt: here the user answers after that time has passed once, not
  // long before it would pass a second time, and the server takes longer
  // than that rest to answer the sign-in made again.
  void slowAnswerToThePromptKeepsTheSignIn() {
    requireProxy("proxy-user", "proxy-pass-3");
    Timings::instance().signInAnswerTimeoutMs = 3000;
    m_control.qvstub_setDelay("GetAccountDetails", 1200);
    QElapsedTimer shown;
    ProxyDialogUser user;
    user.answerWith({{"proxy-user", "proxy-pass-3"}});
    user.answerWhen([&] {
      if (!shown.isValid()) shown.start();
      return shown.elapsed() > 4500;
    });
    QSignalSpy success(m_controller, &PlixConference::sig_getAccountsSuccess);
    QSignalSpy failure(m_controller, &PlixConference::sig_getAccountsError);
    signIn(kDemoUser, kDemoPassword);
    QTRY_COMPARE_WITH_TIMEOUT(success.count(), 1, kWaitMs);
    QCOMPARE(user.dialogsSeen, 1);
    QCOMPARE(failure.count(), 0);
  }

  void storedButWrongPasswordStillAsks() {
    Utilities::getInstance()->saveProxyCredentials("proxy-user", "proxy-pass-1");
    requireProxy("proxy-user", "proxy-pass-2");
    signInAnsweringOnePrompt("proxy-pass-2");
    if (QTest::currentTestFailed()) return;
    QCOMPARE(storedProxyPassword(), QString("proxy-pass-2"));
  }

  // A cancelled prompt is not shown again for the same settings: the call
  // fails instead; the next sign-in may ask again.
  void cancelledPromptDoesNotComeBack() {
    requireProxy("proxy-user", "proxy-pass-3");
    ProxyDialogUser user;
    user.answerWith({{QString(), QString(), true}, {QString(), QString(), true}});
    QSignalSpy error(m_controller, &PlixConference::sig_getAccountsError);
    signIn(kDemoUser, kDemoPassword);
    QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, kWaitMs);
    QCOMPARE(error.first().first().toString(), QString("Login Failed"));
    QCOMPARE(user.dialogsSeen, 1);
    QCOMPARE(storedProxyPassword(), QString("proxy-pass-2"));

    signIn(kDemoUser, kDemoPassword);
    QTRY_COMPARE_WITH_TIMEOUT(error.count(), 2, kWaitMs);
    QCOMPARE(user.dialogsSeen, 2);
  }

  // The window the prompt belongs to may go while the prompt is open: the
  // prompt goes with it as declined, and the next sign-in asks again.
  void promptOutlivesItsWindow() {
    requireProxy("proxy-user", "proxy-pass-7");
    QPointer<QWidget> window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    QTRY_COMPARE(QApplication::activeWindow(), window.data());
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
      if (Proxyscreen *dialog = openProxyDialog(); dialog && dialog->parentWidget() == window) delete window.data();
    });
    closer.start(10);
    QSignalSpy proxyChanged(m_controller, &PlixConference::sig_ProxyChanged);
    QSignalSpy error(m_controller, &PlixConference::sig_getAccountsError);
    signIn(kDemoUser, kDemoPassword);
    QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, kWaitMs);
    QVERIFY(!window);
    QCOMPARE(proxyChanged.count(), 1);
    signInAnsweringOnePrompt("proxy-pass-7");
  }

  // Two calls refused at once: one dialog; the second call waits for it and
  // goes on with its answer.
  void oneDialogAtATime() {
    Utilities::getInstance()->saveProxyCredentials("proxy-user", "stale");
    requireProxy("proxy-user", "proxy-pass-4");
    TestSupport::TraceCapture trace;
    ProxyDialogUser user;
    user.answerWith({{"proxy-user", "proxy-pass-4"}});
    user.answerWhen([&] { return trace.lines().filter("on_ProxyError start").size() >= 2; });
    QSignalSpy idpInfo(m_controller, &PlixConference::sig_idpInfoReceived);
    QSignalSpy recovery(m_controller, &PlixConference::sig_passwordLinkcomplete);
    m_controller->getIDPInfo(kDemoUser);
    m_controller->recoverPasswordfromUsername(kDemoUser);
    QTRY_COMPARE_WITH_TIMEOUT(idpInfo.count() + recovery.count(), 2, kWaitMs);
    QCOMPARE(user.dialogsSeen, 1);
    QCOMPARE(user.mostOpenAtOnce, 1);
    QCOMPARE(recovery.first().first().value<ServerResponse>().httpStatus, 200);
    QCOMPARE(idpInfo.first().first().value<IDPResponse>().response.httpStatus, 200);
  }

  // A channel's proxy request names the credentials it was refused; the
  // engine gets the answer back in its buffer.
  void channelProxyRequest() {
    m_control.qvstub_reset();
    QSignalSpy entered(m_controller, &PlixConference::sig_loginComplete);
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(entered.wait(kWaitMs));
    m_controller->stopMeetingTimer();
    const int channel = m_control.calls("ListenInterruptNodeStart").at(0).toObject().value("handle").toInt();

    ProxyDialogUser user;
    user.answerWith({{"proxy-user", "proxy-pass-5"}});
    const int ticket = m_control.qvstub_fireChannelHttpError(channel, 407, "proxy-user", "proxy-pass-4");
    QVERIFY(ticket);
    char buffer[kProxyCredentialBufferSize] = {};
    QTRY_VERIFY_WITH_TIMEOUT(m_control.qvstub_channelHttpErrorResult(ticket, buffer), kWaitMs);
    QCOMPARE(user.dialogsSeen, 1);
    QCOMPARE(QString(buffer), QString("proxy-user"));
    QCOMPARE(QString(buffer + kProxyCredentialFieldSize), QString("proxy-pass-5"));

    // Credentials refused that are no longer in use ask nobody.
    const int stale = m_control.qvstub_fireChannelHttpError(channel, 407, "someone-else", "proxy-pass-4");
    QTRY_VERIFY_WITH_TIMEOUT(m_control.qvstub_channelHttpErrorResult(stale, buffer), kWaitMs);
    QCOMPARE(user.dialogsSeen, 1);
    QCOMPARE(QString(buffer + kProxyCredentialFieldSize), QString("proxy-pass-5"));

    QSignalSpy stopped(m_controller, &PlixConference::sig_listenNodeStopped);
    m_controller->listenNodeStop();
    QVERIFY(stopped.wait(kWaitMs));
  }

  void credentialFieldsCutOnCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("fits") << "proxy-user" << "proxy-user";
    QTest::newRow("ASCII cut at the field's end") << QString(600, 'u') << QString(511, 'u');
    QTest::newRow("two-byte characters") << QString(300, QChar(0xe9)) << QString(255, QChar(0xe9));
    QTest::newRow("three-byte character across the end") << QString(509, 'u') + QChar(0x20ac)
                                                            << QString(509, 'u');
  }

  // What goes back to a channel is valid UTF-8 and NUL-terminated, however
  // long the stored proxy credentials are.
  void credentialFieldsCutOnCharacters() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    char field[kProxyCredentialFieldSize + 1];
    std::memset(field, 'x', sizeof field);
    CredentialField::write(field, kProxyCredentialFieldSize, text.toStdString());
    QCOMPARE(QString::fromUtf8(field), written);
    QCOMPARE(CredentialField::read(field, kProxyCredentialFieldSize), written);
  }

  void changedProxySettingsReachTheBindings() {
    requireProxy(nullptr, nullptr);
    QSignalSpy success(m_controller, &PlixConference::sig_getAccountsSuccess);
    signIn(kDemoUser, kDemoPassword);
    QVERIFY(success.wait(kWaitMs));
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("ProxyHost", "192.0.2.7");
    store->sync();
    m_controller->changeProxySettings();
    const QJsonArray changes = m_control.calls("ChangeProxySettings");
    QCOMPARE(changes.size(), 1);
    QVERIFY(changes.at(0).toObject().value("args").toArray().at(0).toString().contains("192.0.2.7:3128"));
    store->setValue("ProxyHost", "127.0.0.1");
  }

  void dialogChecksItsFields_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error");  // empty: accepted
    const QString longest(Proxyscreen::kMaxUserNameLength, 'u');
    QTest::newRow("empty") << "" << "" << "Username and/or Password cannot be Empty";
    QTest::newRow("blanks only") << "   " << "pw" << "Username and/or Password cannot be Empty";
    QTest::newRow("empty before too long") << "" << QString(21, 'p') << "Username and/or Password cannot be Empty";
    QTest::newRow("longest user name") << longest << "pw" << "";
    QTest::newRow("user name too long") << longest + "u" << "pw"
                                        << "User Name maximum character limit exceeded [max 320 char].";
    QTest::newRow("longest password") << "someone" << QString(20, 'p') << "";
    QTest::newRow("password too long") << "someone" << QString(21, 'p')
                                       << "Password maximum character limit exceeded [max 20 char]. ";
    QTest::newRow("any text is a user name") << "DOMAIN\\someone" << " pw " << "";
  }

  void dialogChecksItsFields() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, error);
    Proxyscreen dialog(nullptr, Proxyscreen::kMainProgram);
    dialog.show();
    typeInto(&dialog, "userNameEdit", user);
    typeInto(&dialog, "passwordEdit", password);
    click(&dialog, "loginButton");
    auto *banner = dialog.findChild<QLabel *>("errorBannerLbl");
    if (error.isEmpty()) {
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
      QVERIFY(!dialog.isVisible());
      QCOMPARE(storedProxyPassword(), password.trimmed());
    } else {
      QVERIFY(dialog.isVisible());
      QVERIFY(banner->isVisible());
      QCOMPARE(banner->text(), error);
    }
  }

  // The Caps Lock hint follows the case of the letters typed into the
  // password field (no Shift held here); other characters leave it as it is,
  // and leaving the field hides it.
  void capsLockHintFollowsTheTypedLetters() {
    Proxyscreen dialog(nullptr, Proxyscreen::kMainProgram);
    dialog.show();
    auto *password = dialog.findChild<QLineEdit *>("passwordEdit");
    auto *hint = dialog.findChild<QLabel *>("capsLockAlertLbl");
    const struct {
      const char *text;
      bool shown;
    } steps[] = {{"p", false}, {"pW", true}, {"pW1", true}, {"pW1x", false}, {"pW1xY", true}};
    for (const auto &step : steps) {
      password->setText(step.text);
      QVERIFY2(hint->isVisible() == step.shown, step.text);
    }
    QMetaObject::invokeMethod(password, "editingFinished");
    QVERIFY(!hint->isVisible());
  }

  // Closing asks whether to go on without proxy authentication, with one
  // answer; the answer or the warning's own close button leaves without
  // storing anything.
  void closingTheDialogStoresNothing_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("the one answer") << "centerButton";
    QTest::newRow("the warning's close button") << "closeButton";
  }

  void closingTheDialogStoresNothing() {
    QFETCH(QString, answer);
    Utilities::getInstance()->saveProxyCredentials("kept-user", "kept-pass");
    LaunchState::instance().windows.createAlert = [] { return new AlertDialog(nullptr); };
    Proxyscreen dialog(nullptr, Proxyscreen::kMainProgram);
    dialog.show();
    typeInto(&dialog, "userNameEdit", "typed-user");
    typeInto(&dialog, "passwordEdit", "typed-pass");
    click(&dialog, "closeButton");
    auto *warning = dialog.findChild<AlertDialog *>();
    QVERIFY(warning && warning->isVisible());
    QVERIFY(warning->findChild<QPushButton *>("centerButton")->isVisible());
    QVERIFY(!warning->findChild<QPushButton *>("cancelButton")->isVisible());
    QTest::mouseClick(warning->findChild<QPushButton *>(answer), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(storedProxyPassword(), QString("kept-pass"));
    LaunchState::instance().windows.createAlert = nullptr;
  }

  // A dialog destroyed while shown, with the focus in its password field:
  // none of its slots answers the field's end of editing.
  void destroyedWithTheFocusInAFieldRunsNoSlot() {
    auto *dialog = new Proxyscreen(nullptr, Proxyscreen::kMainProgram);
    const TestSupport::TeardownWitness witness = TestSupport::destroyWithFocusIn(
        dialog, dialog->findChild<QLineEdit *>("passwordEdit"), dialog->findChild<QLabel *>("capsLockAlertLbl"));
    QVERIFY(witness.fieldFinished);
    QVERIFY(witness.markUntouched);
  }

  // The program's dialog sits below the window that asked, as its other
  // dialogs do.
  void dialogSitsBelowItsParent() {
    QWidget window;
    window.setGeometry(300, 100, 400, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Proxyscreen dialog(&window, Proxyscreen::kMainProgram);
    QVERIFY(dialog.y() > window.frameGeometry().bottom());
  }
};

QTEST_MAIN(ControllerProxyTest)
#include "tst_controllerproxy.moc"
