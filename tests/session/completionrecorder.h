#pragma once

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QThread>

#include "session/meetinginterface.h"

// Stands in for an operations object: receives the completions of the
// binding's operations and records which ran, on which thread, from which
// watcher.
class CompletionRecorder : public QObject {
  Q_OBJECT
 public:
  struct Record {
    QString operation;
    Qt::HANDLE thread;
    QObject *watcher;
  };

  int count(const QString &operation) const {
    int n = 0;
    for (const Record &c : completions)
      if (c.operation == operation) ++n;
    return n;
  }

  // The result of the index-th completion of the operation.
  template <class Result>
  Result result(const QString &operation, int index = 0) const {
    for (const Record &c : completions)
      if (c.operation == operation && index-- == 0)
        return static_cast<QFutureWatcher<Result> *>(c.watcher)->result();
    return Result();
  }

  QList<Record> completions;

  // The completion that records the operation under the given name.
  ::Completion on(const QString &operation) {
    return ::Completion(this, [this, operation](QFutureWatcherBase *watcher) {
      completions.append({operation, QThread::currentThreadId(), watcher});
    });
  }
};
