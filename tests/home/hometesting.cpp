#include "hometesting.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "chatwindows/chatdialog.h"
#include "home/alertdialog.h"
#include "session/plixconference.h"
#include "testsupport.h"

namespace HomeTesting {

AlertAnswerer::AlertAnswerer(bool decline) : m_decline(decline) {
  connect(&m_timer, &QTimer::timeout, this, &AlertAnswerer::answerVisibleAlerts);
  m_timer.start(20);
}

void AlertAnswerer::answerVisibleAlerts() {
  for (QWidget *window : QApplication::topLevelWidgets()) {
    auto *alert = qobject_cast<AlertDialog *>(window);
    if (!alert || !alert->isVisible() || alert->property("answered").toBool()) continue;
    alert->setProperty("answered", true);
    m_seen << SeenAlert{alert->findChild<QLabel *>("alertTitle")->text(),
                        alert->findChild<QLabel *>("description")->text()};
    QPushButton *centre = alert->findChild<QPushButton *>("centerButton");
    QPushButton *answer = centre->isVisible() ? centre
                          : alert->findChild<QPushButton *>(m_decline ? "cancelButton" : "okButton");
    QTest::mouseClick(answer, Qt::LeftButton);
  }
}

ChatAnswerer::ChatAnswerer(QWidget *bar) : m_bar(bar) {
  connect(PlixConference::getInstance(), &PlixConference::sig_loginComplete, this, &ChatAnswerer::chatStarted,
          Qt::QueuedConnection);
}

void ChatAnswerer::chatStarted() {
  PlixConference *conference = PlixConference::getInstance();
  emit conference->sig_chatInitCompleted();
  if (auto *chat = m_bar->findChild<ChatDialog *>())
    connect(chat, &QObject::destroyed, conference, &PlixConference::sig_chatUnInitCompleted, Qt::QueuedConnection);
}

ModalHandler::ModalHandler(std::function<QWidget *()> find, std::function<void(QWidget *)> act)
    : m_find(std::move(find)), m_act(std::move(act)) {
  connect(&m_timer, &QTimer::timeout, this, &ModalHandler::look);
  m_timer.start(20);
}

void ModalHandler::look() {
  QWidget *window = m_find();
  if (!window) return;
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

QWidget *visibleWindow(const char *className) {
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->inherits(className)) return window;
  return nullptr;
}

bool saveScreenshot(QWidget *window, const QString &folder, const QString &name) {
  const QImage own = window->grab().toImage();
  QImage shot(own.size() + QSize(40, 40), QImage::Format_ARGB32);
  shot.fill(QColor(224, 224, 230));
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
  QVERIFY2(opener, arrow);
  QTest::mouseClick(opener, Qt::LeftButton);
  auto *devices = dialog->findChild<QListWidget *>(list);
  QVERIFY2(devices, list);
  QTRY_VERIFY_WITH_TIMEOUT(devices->isVisible(), 20000);
  for (int row = 0; row < devices->count(); ++row) {
    QListWidgetItem *item = devices->item(row);
    if (item->data(Qt::UserRole).toString() != name) continue;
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

bool enterMeetingWithoutAudio(const QString &user, const QString &password, int timeoutMs) {
  QWidget *signIn = nullptr;
  if (!QTest::qWaitFor([&] { return (signIn = visibleWindow("Loginscreen")) != nullptr; }, timeoutMs)) return false;
  QTest::keyClicks(signIn->findChild<QLineEdit *>("userNameEdit"), user);
  auto *passwordEdit = signIn->findChild<QLineEdit *>("passwordEdit");
  QTest::keyClicks(passwordEdit, password);
  QTest::keyClick(passwordEdit, Qt::Key_Return);
  QWidget *choice = nullptr;
  const bool asked = QTest::qWaitFor(
      [&] {
        if (QWidget *tour = visibleWindow("QuickTourDialog"))
          QTest::mouseClick(tour->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
        return (choice = visibleWindow("VoiceConnection")) != nullptr;
      },
      timeoutMs);
  if (!asked) return false;
  QTest::mouseClick(choice->findChild<QPushButton *>("joinWithoutAudio"), Qt::LeftButton);
  return QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, timeoutMs);
}

QWidget *openPreferences(QWidget *opener, const char *button, int timeoutMs) {
  QTest::mouseClick(opener->findChild<QPushButton *>(button), Qt::LeftButton);
  QWidget *dialog = nullptr;
  if (!QTest::qWaitFor([&] { return (dialog = visibleWindow("PreferencesDialog")) != nullptr; }, timeoutMs))
    return nullptr;
  return QTest::qWaitForWindowExposed(dialog, timeoutMs) ? dialog : nullptr;
}

}  // namespace HomeTesting
