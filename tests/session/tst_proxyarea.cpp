// The proxy area alone: when a refused request makes the user be asked,
// with a stand-in prompt and proxy settings the test sets.

#include <QSignalSpy>
#include <QTest>

#include "session/proxyarea.h"
#include "shell/proxyprompt.h"

namespace {

// Builds a proxy setting for the tests below, which feed refused requests to a ProxyArea and count
// how often it prompts. The area gets two callbacks: one plays the user and answers at once, the
// other hands out the current settings. Both work on members of the test class, so a test steers
// the area by changing those members between two refusals.
ProxyInfo proxy(const std::string &host, const std::string &user, const std::string &password) {
  ProxyInfo info;
  info.hasProxy = true;
  info.hostPort = host;
  info.userName = user;
  info.password = password;
  return info;
}

}  // namespace

class ProxyAreaTest : public QObject {
  Q_OBJECT

 private:
  // The stand-in user answers every prompt with the next answer.
  ProxyArea *makeArea() {
    auto *area = new ProxyArea(
        this,
        [this](const std::function<void(bool)> &answered) {
          // Counted before the answer is given, as the answer runs the area's own code. An empty
          // list means accepted, and testing for it first keeps takeFirst() off an empty list.
          ++m_prompts;
          answered(m_answers.isEmpty() || m_answers.takeFirst());
        },
        [this] { return m_current; });
    return area;
  }

  int m_prompts = 0;
  QList<bool> m_answers;
  ProxyInfo m_current;

 private slots:
  // Qt Test calls this before each test function and each data row, so answers left over from one
  // row never reach the next.
  void init() {
    m_prompts = 0;
    m_answers.clear();
    m_current = proxy("proxy.test:3128", "ann", "secret");
  }

  // The first refusal always asks; what follows decides about the second.
  void secondRefusalAsksAgain_data() {
    QTest::addColumn<bool>("firstAccepted");
    QTest::addColumn<QString>("between");
    QTest::addColumn<QString>("refusedUser");
    QTest::addColumn<QString>("refusedPassword");
    QTest::addColumn<bool>("asksAgain");
    QTest::newRow("declined, same settings") << false << "" << "" << "" << false;
    QTest::newRow("declined, same settings named") << false << "" << "ann" << "secret" << false;
    QTest::newRow("declined, proxy changed") << false << "change host" << "" << "" << true;
    QTest::newRow("declined, credentials changed") << false << "change password" << "" << "" << true;
    QTest::newRow("declined, new sign-in") << false << "sign in" << "" << "" << true;
    QTest::newRow("accepted, in use refused") << true << "" << "" << "" << true;
    QTest::newRow("accepted, user in use refused") << true << "" << "ann" << "old" << true;
    // The settings in use are ann with "secret". A refusal of ann/"old" still asks again, but
    // bob/"old" names another user and does not.
    QTest::newRow("accepted, older credentials refused") << true << "" << "bob" << "old" << false;
  }

  void secondRefusalAsksAgain() {
    QFETCH(bool, firstAccepted);
    QFETCH(QString, between);
    QFETCH(QString, refusedUser);
    QFETCH(QString, refusedPassword);
    QFETCH(bool, asksAgain);
    ProxyArea *area = makeArea();
    QSignalSpy changed(area, &ProxyArea::sig_ProxyChanged);
    // The count is static and outlives the area, so only its growth by one is checked.
    const quint64 shownBefore = ProxyPromptLedger::promptsShown();
    // The second answer is used up only in rows where the second refusal prompts.
    m_answers = {firstAccepted, true};

    area->on_ProxyError({}, {});
    QCOMPARE(m_prompts, 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ProxyPromptLedger::promptsShown(), shownBefore + 1);

    if (between == "change host") m_current.hostPort = "other.test:8080";
    if (between == "change password") m_current.password = "new";
    if (between == "sign in") area->forgetDeclinedPrompt();
    area->on_ProxyError(refusedUser, refusedPassword);
    QCOMPARE(m_prompts, asksAgain ? 2 : 1);
    // One change signal goes with each prompt, declined or accepted.
    QCOMPARE(changed.count(), m_prompts);
    delete area;
  }

  // A prompt that reports its end twice (finished, then destroyed) counts once.
  void anAnswerCountsOnce() {
    ProxyArea area(
        this,
        [this](const std::function<void(bool)> &answered) {
          ++m_prompts;
          answered(false);
          answered(true);
        },
        [this] { return m_current; });
    QSignalSpy changed(&area, &ProxyArea::sig_ProxyChanged);
    area.on_ProxyError({}, {});
    // The first answer, a refusal, must hold: had the later "accepted" replaced it, this error
    // would prompt again, as the accepted rows above show.
    area.on_ProxyError({}, {});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_prompts, 1);
  }
};

QTEST_MAIN(ProxyAreaTest)
#include "tst_proxyarea.moc"
