/*
 * Builds the demo account's credential, writes files with a chosen age and answers modal dialogs
 * from a timer. The timer is armed before the dialog opens, so its answer can run while the code
 * that opened the dialog is still blocked in it.
 */
#include "supporttesting.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPasswordDigestor>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "shell/utilities.h"

namespace SupportTesting {

const char kUser[] = "demo@plix.example";

// PBKDF2 with the user name as salt; the 16 derived bytes become 32 upper-case hex digits.
QString credential() {
  return QString::fromLatin1(QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha1, "PlixDemo-2024", kUser,
                                                                1000, 16)
                                 .toHex()
                                 .toUpper());
}

QString logFolder() { return Utilities::getInstance()->getLogFilePath(); }

bool writeFile(const QString &path, const QByteArray &text, const QDateTime &modified) {
  QFile file(path);
  // Flushed before the time is set, since a later write of buffered text would move the
  // modification time again.
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush()) return false;
  return !modified.isValid() || file.setFileTime(modified, QFileDevice::FileModificationTime);
}

void whenModalShown(const char *className, std::function<void(QWidget *)> answer) {
  auto *poll = new QTimer();
  const QByteArray name(className);
  QObject::connect(poll, &QTimer::timeout, [poll, name, answer] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || name != modal->metaObject()->className()) return;
    // Stopped before the answer runs, because an event loop inside the answer would otherwise let
    // the timer fire for the same dialog again.
    poll->stop();
    poll->deleteLater();
    answer(modal);
  });
  poll->start(20);
}

void answerNextAlert(QString *description) {
  whenModalShown("AlertDialog", [description](QWidget *alert) {
    *description = alert->findChild<QLabel *>("description")->text();
    QTest::mouseClick(alert->findChild<QPushButton *>("CenterButton"), Qt::LeftButton);
  });
}

}  // namespace SupportTesting
