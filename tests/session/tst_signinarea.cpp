// The sign-in area alone: which error signal a failed sign-in takes, and
// the account's video permission.

#include <QSignalSpy>
#include <QTest>

#include "session/signinarea.h"

// Checks two decisions of the SignInArea without any server: where a login error is sent and
// whether video is allowed. Each sign-in is started with a flag telling whether the preferences
// asked, and the failure is then reported by hand. The permission is taken from account records
// filled in by the test.
class SignInAreaTest : public QObject {
  Q_OBJECT

 private slots:
  // The last sign-in started decides.
  void errorGoesToWhoAsked_data() {
    QTest::addColumn<QList<bool>>("signIns");
    QTest::addColumn<bool>("toPreferences");
    QTest::newRow("sign-in dialog") << QList<bool>{false} << false;
    QTest::newRow("preferences") << QList<bool>{true} << true;
    QTest::newRow("preferences, then dialog") << QList<bool>{true, false} << false;
    QTest::newRow("dialog, then preferences") << QList<bool>{false, true} << true;
  }

  void errorGoesToWhoAsked() {
    QFETCH(QList<bool>, signIns);
    QFETCH(bool, toPreferences);
    SignInArea area(nullptr);
    QSignalSpy dialogError(&area, &SignInArea::sig_getAccountsError);
    QSignalSpy preferencesError(&area, &SignInArea::sig_getAccountsErrorPref);
    for (bool preferences : signIns) area.startSignIn(preferences);
    area.OnLoginFailed("Invalid credentials");
    QSignalSpy &heard = toPreferences ? preferencesError : dialogError;
    QCOMPARE(heard.count(), 1);
    QCOMPARE(heard.first().first().toString(), QString("Invalid credentials"));
    // The sum shows that the other signal stayed silent, so one failure is never shown in two
    // places.
    QCOMPARE(dialogError.count() + preferencesError.count(), 1);
  }

  void videoPermissionFollowsTheAccount() {
    SignInArea area(nullptr);
    QVERIFY(!area.isVideoAllowed());
    ConferenceInfo account{};
    account.videoAllowed = true;
    area.takePermissions(account);
    QVERIFY(area.isVideoAllowed());
    // Withdrawing the permission after granting it shows that each account replaces the value
    // rather than adding to it.
    account.videoAllowed = false;
    area.takePermissions(account);
    QVERIFY(!area.isVideoAllowed());
  }
};

QTEST_MAIN(SignInAreaTest)
#include "tst_signinarea.moc"
