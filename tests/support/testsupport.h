#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

// Helpers shared by the test programs. Each test program runs in the private
// sandbox made by run_test.sh (see cmake/PlixTesting.cmake).
namespace TestSupport {

// The sandbox folder of this test run.
QString sandbox();

// Source tree and build output folder, as given by the test registration.
QString sourceDir();
QString binDir();

// Folder for files a person should be able to look at after the run
// (screenshots); kept after the test ends.
QString artifactsDir();

// The configuration file shipped with the program.
QString shippedConfigPath();

// The text of the shipped configuration file with the element of that name
// holding the value.
QString shippedConfigWith(const QString &element, const QString &value);

// Makes "<sandbox>/<name>" the program's folder and puts the given
// configuration text (the shipped file when empty) into its
// "configuration/PlixConferenceConfig.xml". Returns the folder.
QString makeProgramFolder(const QString &configXml = QString(), const QString &name = "program");

// What a shown window's destruction, with the keyboard focus in one of its
// fields, let through: whether the field ended its editing as the window
// went, and whether the mark (a widget of the window that the window's own
// slot for that would hide) was still shown then, so that no slot of the
// half-destroyed window ran.
struct TeardownWitness {
  bool fieldFinished = false;
  bool markUntouched = false;
};
// Shows and activates window, focuses field, shows mark, then deletes the
// window (taking ownership). Where the platform does not end the field's
// editing as the window hides (offscreen), the field is made to, at that
// moment. GUI thread.
TeardownWitness destroyWithFocusIn(QWidget *window, QLineEdit *field, QWidget *mark);

// Collects trace-log lines (writeLog) while it lives. Thread-safe.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  QStringList lines() const;
  bool contains(const QString &text) const;
  void clear();
};

}  // namespace TestSupport
