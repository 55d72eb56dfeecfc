#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Shared by the support program's test programs.
namespace SupportTesting {

// The demo account of the engine's simulated service and the credential the
// main program remembers for it after a sign-in.
extern const char kUser[];
QString credential();

// The log folder of both programs.
QString logFolder();

// Writes a file with the given text (and, when valid, modification time).
bool writeFile(const QString &path, const QByteArray &text, const QDateTime &modified = QDateTime());

// Calls answer with the next modal dialog of the given class name once it
// is shown; runs from the event loop while the test waits. Arm it before
// the step that shows the dialog.
void whenModalShown(const char *className, std::function<void(QWidget *)> answer);

// Answers the next alert box of the support program: its description goes
// into *description, then its centre button is clicked.
void answerNextAlert(QString *description);

}  // namespace SupportTesting
