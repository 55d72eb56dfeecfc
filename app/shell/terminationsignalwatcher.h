#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a clean quit of the application: the signal
// handler only writes to a pipe, and the GUI thread quits the event loops
// (modal dialogs included) when it reads from it. Create one on the GUI
// thread after the application object; it lives until the process ends.
class TerminationSignalWatcher : public QObject {
  Q_OBJECT
 public:
  explicit TerminationSignalWatcher(QObject *parent = nullptr);

 private slots:
  void on_signalReceived();

 private:
  QSocketNotifier *notifier = nullptr;
};
