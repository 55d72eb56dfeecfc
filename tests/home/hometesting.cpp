/*
 * Drives the home window's dialogs as a user would, finding widgets by class or object name and
 * sending them mouse and key events. Windows that hold the test in a nested event loop are
 * answered by objects that look from a timer; the other helpers wait with qWaitFor, which keeps
 * events running. The sign-in and button steps build on waitForWindow and report a window that
 * never showed as null or false, leaving the verdict to the caller. Picking a device uses the
 * QtTest checks instead, which record the failure themselves.
 */
#include "hometesting.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "controllertesting.h"
#include "home/alertdialog.h"
#include "session/plixconference.h"
#include "testsupport.h"

namespace HomeTesting {

AlertAnswerer::AlertAnswerer(bool decline) : m_decline(decline) {
  connect(&m_timer, &QTimer::timeout, this, &AlertAnswerer::answerVisibleAlerts);
  // Looks every 20 ms from construction until the object is destroyed, but only while some event
  // loop runs, including the nested one of a modal alert.
  m_timer.start(20);
}

void AlertAnswerer::answerVisibleAlerts() {
  for (QWidget *window : QApplication::topLevelWidgets()) {
    auto *alert = qobject_cast<AlertDialog *>(window);
    if (!alert || !alert->isVisible() || alert->property("answered").toBool()) continue;
    // Marked before the click, because the alert may still be visible at the next tick and would
    // be recorded and clicked twice. The mark stays on the widget, so an alert object shown a
    // second time is not answered again.
    alert->setProperty("answered", true);
    // The texts are read before the click, which may close the alert.
    m_seen << SeenAlert{alert->findChild<QLabel *>("alertTitle")->text(),
                        alert->findChild<QLabel *>("description")->text()};
    QPushButton *centre = alert->findChild<QPushButton *>("centerButton");
    // A visible centre button means a single-button alert, and then declining makes no difference.
    // Otherwise m_decline chooses between Cancel and OK.
    QPushButton *answer = centre->isVisible() ? centre
                          : alert->findChild<QPushButton *>(m_decline ? "cancelButton" : "okButton");
    QTest::mouseClick(answer, Qt::LeftButton);
  }
}

ChatAnswerer::ChatAnswerer() {
  // Queued, so that chat is reported from the event loop after the direct receivers of the login
  // signal have returned, not in the middle of them.
  connect(PlixConference::getInstance(), &PlixConference::sig_loginComplete, this, &ChatAnswerer::chatStarted,
          Qt::QueuedConnection);
}

void ChatAnswerer::chatStarted() { emit PlixConference::getInstance()->sig_chatInitCompleted(); }

ModalHandler::ModalHandler(std::function<QWidget *()> find, std::function<void(QWidget *)> act)
    : m_find(std::move(find)), m_act(std::move(act)) {
  connect(&m_timer, &QTimer::timeout, this, &ModalHandler::look);
  m_timer.start(20);
}

void ModalHandler::look() {
  QWidget *window = m_find();
  if (!window) return;
  // Stopped before acting, since the action may run an event loop of its own in which another tick
  // would act a second time. For the same reason handled() is already true while the action runs.
  m_timer.stop();
  m_handled = true;
  m_act(window);
}

AlertDialog *visibleAlert(const QString &description) {
  for (QWidget *window : QApplication::topLevelWidgets()) {
    auto *alert = qobject_cast<AlertDialog *>(window);
    if (alert && alert->isVisible() && alert->findChild<QLabel *>("description")->text() == description) return alert;
  }
  return nullptr;
}

// Matches by the meta-object's class name, so a window of a derived class is found too. With
// several matches the first in Qt's list is returned.
QWidget *visibleWindow(const char *className) {
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->inherits(className)) return window;
  return nullptr;
}

QWidget *waitForWindow(const char *className, int timeoutMs) {
  QWidget *window = nullptr;
  if (!QTest::qWaitFor([&] { return (window = visibleWindow(className)) != nullptr; }, timeoutMs)) {
    qWarning("no %s showed", className);
    return nullptr;
  }
  // The exposure wait has its own full timeout, so the call can take up to twice timeoutMs: 40 s
  // with the default of 20000.
  return QTest::qWaitForWindowExposed(window, timeoutMs) ? window : nullptr;
}

QWidget *typeDemoAccount(int timeoutMs) {
  QWidget *signIn = waitForWindow("Loginscreen", timeoutMs);
  if (!signIn) return nullptr;
  auto *user = signIn->findChild<QLineEdit *>("userNameEdit");
  auto *password = signIn->findChild<QLineEdit *>("passwordEdit");
  // Cleared first, because key clicks add to any text already in the fields.
  user->clear();
  password->clear();
  QTest::keyClicks(user, ControllerTesting::kDemoUser);
  QTest::keyClicks(password, ControllerTesting::kDemoPassword);
  return signIn;
}

bool signInToTheMeeting(QWidget *bar, int timeoutMs) {
  QWidget *signIn = typeDemoAccount(timeoutMs);
  if (!signIn) return false;
  QTest::keyClick(signIn->findChild<QLineEdit *>("passwordEdit"), Qt::Key_Return);
  auto *meeting = bar->findChild<QLabel *>("MeetingID");
  // A filled meeting label is the sign of success, so the label must be empty beforehand; text
  // left from an earlier meeting would end the wait at once.
  if (QTest::qWaitFor([&] { return !meeting->text().isEmpty(); }, timeoutMs)) return true;
  qWarning("the bar shows no meeting after sign-in");
  return false;
}

// True means that the click was sent, not that the window has closed. A caller that needs it gone
// waits for that itself, as joinWithoutAudio does.
bool clickInWindow(const char *className, const char *button, int timeoutMs) {
  QWidget *window = waitForWindow(className, timeoutMs);
  if (!window) return false;
  QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
  return true;
}

bool closeQuickTour(int timeoutMs) { return clickInWindow("QuickTourDialog", "closeButton", timeoutMs); }

bool joinWithoutAudio(int timeoutMs) {
  if (!clickInWindow("VoiceConnection", "joinWithoutAudio", timeoutMs)) return false;
  // Waits for the absence of any modal window, not just the one clicked, so an alert opened by
  // joining also keeps this waiting.
  if (QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, timeoutMs)) return true;
  qWarning("a modal window is still open after joining without audio");
  return false;
}

bool saveScreenshot(QWidget *window, const QString &folder, const QString &name) {
  const QImage own = window->grab().toImage();
  // Leaves a margin of 20 pixels on each side: a 300 x 200 grab becomes a 340 x 240 picture.
  QImage shot(own.size() + QSize(40, 40), QImage::Format_ARGB32);
  shot.fill(QColor(224, 224, 230));
  // The temporary painter ends with this statement, so the image is no longer being painted on
  // when it is saved.
  QPainter(&shot).drawImage(20, 20, own);
  const QString path = TestSupport::artifactsDir() + "/" + folder;
  return QDir().mkpath(path) && shot.save(path + "/" + name + ".png");
}

}  // namespace HomeTesting

namespace HomeTesting {

namespace {

// Opens one of the dialog's device lists and clicks the device of that whole name.
void pickDevice(QWidget *dialog, const char *arrow, const char *list, const QString &name) {
  auto *opener = dialog->findChild<QPushButton *>(arrow);
  // A failed check returns from this function only; pickAudioDevices still goes on to its next
  // device.
  QVERIFY2(opener, arrow);
  QTest::mouseClick(opener, Qt::LeftButton);
  auto *devices = dialog->findChild<QListWidget *>(list);
  QVERIFY2(devices, list);
  QTRY_VERIFY_WITH_TIMEOUT(devices->isVisible(), 20000);
  for (int row = 0; row < devices->count(); ++row) {
    QListWidgetItem *item = devices->item(row);
    // Compares the name stored in the item's user data, not the text it displays.
    if (item->data(Qt::UserRole).toString() != name) continue;
    // Item rectangles are in viewport coordinates, and the viewport is the widget that receives
    // the list's mouse events.
    QTest::mouseClick(devices->viewport(), Qt::LeftButton, Qt::NoModifier, devices->visualItemRect(item).center());
    return;
  }
  QFAIL(qPrintable("no device " + name));
}

}  // namespace

void pickAudioDevices(QWidget *settingsDialog, const QString &microphone, const QString &speakers) {
  pickDevice(settingsDialog, "micArrowButton", "micListWidget", microphone);
  pickDevice(settingsDialog, "spkArrowButton", "spkListWidget", speakers);
}

}  // namespace HomeTesting
