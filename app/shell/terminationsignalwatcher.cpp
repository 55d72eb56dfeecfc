/*
 * Brings a signal from its handler into the Qt event loop through one process-wide pipe: the
 * handler writes a byte, the notifier on the read end wakes the loop, and the slot drains the pipe
 * and quits. The handlers are installed last, once the pipe and its notifier exist.
 */
#include "shell/terminationsignalwatcher.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

// write() is async-signal-safe; Qt calls and allocation are not, so they stay out of here.
void onTerminationSignal(int signalNumber) {
  const char byte = char(signalNumber);
  const ssize_t written = ::write(g_pipe[1], &byte, 1);
  (void)written;
}

}  // namespace

TerminationSignalWatcher::TerminationSignalWatcher(QObject *parent) : QObject(parent) {
  if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    qWarning() << "Termination signals cannot be watched";
    return;
  }
  notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &TerminationSignalWatcher::on_signalReceived);

  struct sigaction action = {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void TerminationSignalWatcher::on_signalReceived() {
  char byte = 0;
  // The read end does not block, so the loop ends once the pipe is empty; several queued signals
  // lead to one quit.
  while (::read(g_pipe[0], &byte, 1) == 1) {
  }
  qDebug() << "Termination signal received, quitting";
  QCoreApplication::quit();
}
