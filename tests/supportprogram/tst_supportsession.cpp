// The support program's session facade against the engine's simulated
// service: its own trace log, how sign-in answers are judged, the upload,
// and the proxy prompts of refused calls (bounded, cancellable, once in the
// silent mode).

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "enginecontrol.h"
#include "shell/launchmodes.h"
#include "shell/messagehandler.h"
#include "shell/networkinterface.h"
#include "shell/proxyscreen.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "support/alertdialog.h"
#include "support/plixconference.h"
#include "supporttesting.h"
#include "testsupport.h"

using namespace SupportTesting;

namespace {

const int kWaitMs = 15000;

// Answers every proxy prompt while it lives: with the credentials, or with
// Cancel when the user name is empty. Counts the prompts.
class ProxyAnswers : public QObject {
 public:
  ProxyAnswers(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password)) {
    startTimer(20);
  }
  int prompts = 0;

 protected:
  void timerEvent(QTimerEvent *) override {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == m_answered || qstrcmp(modal->metaObject()->className(), "Proxyscreen"))
      return;
    m_answered = modal;
    ++prompts;
    if (m_user.isEmpty()) {
      QTest::mouseClick(modal->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
      return;
    }
    QTest::keyClicks(modal->findChild<QLineEdit *>("userNameEdit"), m_user);
    QTest::keyClicks(modal->findChild<QLineEdit *>("passwordEdit"), m_password);
    QTest::mouseClick(modal->findChild<QPushButton *>("loginButton"), Qt::LeftButton);
  }

 private:
  QString m_user, m_password;
  QPointer<QWidget> m_answered;
};

}  // namespace

class SupportSessionTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  PlixConference *m_conference = nullptr;

  // No stored proxy credentials, and the engine told so (as after a change
  // of the system proxy).
  void forgetProxyCredentials() {
    NetworkInterface::getInstance()->setProxyCredentials(QString(), QString());
    m_conference->on_ProxyChanged();
    QCOMPARE(m_control.calls("ChangeProxySettings").size(), 1);
  }

  // Signs in and returns the error text, or empty text on success.
  QString signIn() {
    QSignalSpy succeeded(m_conference, &PlixConference::sig_getAccountDetailsCompleted);
    QSignalSpy failed(m_conference, &PlixConference::sig_loginError);
    m_conference->login(kUser, credential());
    if (!QTest::qWaitFor([&] { return succeeded.size() + failed.size() > 0; }, kWaitMs)) return "no answer";
    return failed.isEmpty() ? QString() : failed.first().first().toString();
  }

 private slots:
  void initTestCase() {
    const QString folder = TestSupport::makeProgramFolder();
    QVERIFY(TestSupport::installEngine(folder));
    QVERIFY(m_control.load());
    NetworkInterface::setLocalAddressProbeTarget("127.0.0.1", 9);
    m_conference = PlixConference::getInstance();
    QVERIFY(m_conference->canSend());
    // The handle carries the configured service and the trusted certificates.
    const QStringList handle = m_control.calls("GetRestHandle").first().toObject().value("args").toVariant().toStringList();
    QVERIFY2(handle.join(' ').contains("cert"), qPrintable(handle.join(' ')));
  }

  void init() { m_control.qvstub_reset(); }

  void signInAnswers_data() {
    QTest::addColumn<int>("http");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("accepted") << 200 << 1 << "";
    QTest::newRow("HTTP 200, other status") << 200 << 0 << "Login Failed";
    QTest::newRow("refused") << 401 << 1 << "Invalid Username and/or Password";
    QTest::newRow("forbidden") << 403 << 1 << "Login Failed";
    QTest::newRow("server error") << 500 << 1 << "Login Failed";
    QTest::newRow("no answer") << 0 << 0 << "Login Failed";
  }
  void signInAnswers() {
    QFETCH(int, http);
    QFETCH(int, status);
    QFETCH(QString, error);
    m_control.qvstub_scriptAnswer("GetAccountDetails", http, status, "");
    QCOMPARE(signIn(), error);
    const QVariantList args = m_control.calls("GetAccountDetails").first().toObject().value("args").toVariant().toList();
    QCOMPARE(args.value(0).toString(), QString(kUser));
    QCOMPARE(args.value(1).toString(), credential());
  }

  // The upload goes out with the description as UTF-8, and its answer comes
  // back unjudged.
  void uploadHandsTheAnswerOn() {
    const QString zip = TestSupport::sandbox() + "/package.zip";
    QVERIFY(writeFile(zip, "PK"));
    m_control.qvstub_scriptAnswer("UploadCrashLog", 200, 4, "quota");
    QSignalSpy sent(m_conference, &PlixConference::sig_crashLogSent);
    m_conference->uploadCrashLog(zip, "Nach dem Teilen abgestürzt");
    QVERIFY(sent.wait(kWaitMs));
    const auto *result = sent.first().first().value<ServerResponse *>();
    QVERIFY(result);
    QCOMPARE(result->status, 4);
    QVERIFY(!PlixConference::uploadSucceeded(result));
    const QVariantList args = m_control.calls("UploadCrashLog").first().toObject().value("args").toVariant().toList();
    QCOMPARE(args.value(0).toString(), zip);
    QCOMPARE(args.value(1).toString(), QString("Nach dem Teilen abgestürzt"));

    m_conference->uploadCrashLog(zip, QString());
    QVERIFY(sent.wait(kWaitMs));
    QVERIFY(PlixConference::uploadSucceeded(sent.last().first().value<ServerResponse *>()));
  }

  void writesItsOwnTraceLog() {
    QCOMPARE(signIn(), QString());
    QFile log(dailyLogFileName(logFolder(), QDate::currentDate(), "PlixConferenceSupport"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("Sign-in answered: HTTP 200, status 1"));
    QVERIFY(!text.contains(credential().toUtf8()));
  }

  // A manual proxy that demands credentials: the user is asked, and the
  // call is repeated with what was given, a bounded number of times.
  void proxyPrompts_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<QString>("error");
    QTest::newRow("right credentials") << "proxyuser" << "proxy-pass" << 1 << "";
    QTest::newRow("cancelled") << "" << "" << 1 << "Login Failed";
    QTest::newRow("wrong every time") << "proxyuser" << "wrong" << 3 << "Login Failed";
  }
  void proxyPrompts() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, prompts);
    QFETCH(QString, error);
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("ProxyType", 1);
    store->setValue("ProxyHost", "127.0.0.1");
    store->setValue("ProxyPort", "3128");
    store->sync();
    forgetProxyCredentials();
    m_control.qvstub_requireProxyCredentials("proxyuser", "proxy-pass");

    ProxyAnswers answers(user, password);
    QCOMPARE(signIn(), error);
    QCOMPARE(answers.prompts, prompts);
    // One call, and one more for every prompt answered with credentials.
    QCOMPARE(m_control.calls("GetAccountDetails").size(), user.isEmpty() ? 1 : prompts + 1);
  }

  // Without a window the user is asked once in the whole run.
  void silentModePromptsOnce() {
    m_conference->setSilentMode(true);
    forgetProxyCredentials();
    m_control.qvstub_requireProxyCredentials("proxyuser", "proxy-pass");
    ProxyAnswers answers("proxyuser", "wrong");
    QCOMPARE(signIn(), QString("Login Failed"));
    QCOMPARE(signIn(), QString("Login Failed"));
    QCOMPARE(answers.prompts, 1);
  }

  // The support program's proxy dialog sits centred on the window that
  // asked. Its close warning offers OK and Cancel: Cancel goes back to the
  // dialog with what was typed; OK and the warning's close button close it
  // and store nothing.
  void proxyDialogCloseWarning_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Cancel") << "CancelButton" << false;
    QTest::newRow("OK") << "OkButton" << true;
    QTest::newRow("the warning's close button") << "closeButton" << true;
  }

  void proxyDialogCloseWarning() {
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    NetworkInterface::getInstance()->setProxyCredentials("kept-user", "kept-pass");
    LaunchState::instance().windows.createAlert = [] { return new AlertDialog(nullptr); };
    QWidget window;
    window.setGeometry(100, 80, 517, 574);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Proxyscreen dialog(&window, Proxyscreen::kSupportProgram);
    const QRect frame = window.frameGeometry();
    QCOMPARE(dialog.pos(), QPoint(frame.x() + frame.width() / 2 - dialog.width() / 2,
                                  frame.y() + frame.height() / 2 - dialog.height() / 2));
    dialog.show();
    auto *user = dialog.findChild<QLineEdit *>("userNameEdit");
    auto *password = dialog.findChild<QLineEdit *>("passwordEdit");
    QTest::keyClicks(user, "typed-user");
    QTest::keyClicks(password, "typed-pass");
    QTest::mouseClick(dialog.findChild<QPushButton *>("closeButton"), Qt::LeftButton);
    auto *warning = dialog.findChild<AlertDialog *>();
    QVERIFY(warning && warning->isVisible());
    QCOMPARE(warning->findChild<QLabel *>("description")->text(), QString("Proxy Authentication is required"));
    QVERIFY(warning->findChild<QPushButton *>("OkButton")->isVisible());
    QVERIFY(warning->findChild<QPushButton *>("CancelButton")->isVisible());
    QTest::mouseClick(warning->findChild<QPushButton *>(answer), Qt::LeftButton);
    QVERIFY(!warning->isVisible());
    QCOMPARE(dialog.isVisible(), !closes);
    QCOMPARE(user->text(), QString("typed-user"));
    QCOMPARE(password->text(), QString("typed-pass"));
    QString storedUser, storedPassword;
    Utilities::getInstance()->readProxyCredentials(storedUser, storedPassword);
    QCOMPARE(storedPassword, QString("kept-pass"));
    if (closes) QCOMPARE(dialog.result(), int(QDialog::Rejected));
    LaunchState::instance().windows.createAlert = nullptr;
  }

  // The support program's proxy dialog has taller buttons than the main
  // program's and its fields and banner write 15 px text.
  void proxyDialogForm_data() {
    QTest::addColumn<bool>("support");
    QTest::addColumn<int>("buttonHeight");
    QTest::addColumn<int>("textPixels");  // -1: the default size
    QTest::newRow("support program") << true << 50 << 15;
    QTest::newRow("main program") << false << 46 << -1;
  }
  void proxyDialogForm() {
    QFETCH(bool, support);
    QFETCH(int, buttonHeight);
    QFETCH(int, textPixels);
    Proxyscreen dialog(nullptr, support ? Proxyscreen::kSupportProgram : Proxyscreen::kMainProgram);
    QCOMPARE(dialog.findChild<QPushButton *>("loginButton")->geometry(), QRect(35, 250, 160, buttonHeight));
    QCOMPARE(dialog.findChild<QPushButton *>("cancelButton")->geometry(), QRect(210, 250, 160, buttonHeight));
    for (const char *name : {"userNameEdit", "passwordEdit", "errorBannerLbl"}) {
      const QFont font = dialog.findChild<QWidget *>(name)->font();
      QCOMPARE(font.family(), QString("Arial"));
      QCOMPARE(font.pixelSize(), textPixels);
    }
  }

  // The frameless proxy dialog moves with the left button held anywhere on
  // its surface, and only then.
  void proxyDialogIsDragged() {
    Proxyscreen dialog(nullptr, Proxyscreen::kSupportProgram);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    const QPoint grip(300, 30);  // on the panel, beside the title
    QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, grip);
    QMouseEvent drag(QEvent::MouseMove, grip + QPoint(40, 25), dialog.mapToGlobal(grip) + QPoint(40, 25),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drag);
    QTRY_COMPARE(dialog.pos(), start + QPoint(40, 25));
    QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 25));
    QMouseEvent hover(QEvent::MouseMove, grip, dialog.mapToGlobal(grip), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &hover);
    QCOMPARE(dialog.pos(), start + QPoint(40, 25));
  }
};

QTEST_MAIN(SupportSessionTest)
#include "tst_supportsession.moc"
