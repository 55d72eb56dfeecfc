#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <sys/types.h>

// What a running process costs, read from /proc: memory now, and processor
// time, context switches and wake-ups over a stretch of time. Wake-ups are
// the voluntary context switches of all its threads: each is a thread that
// went to sleep and was woken again.
namespace ProcessCost {

struct ThreadCounters {
  QString name;
  double cpuSeconds = 0;
  long voluntary = 0;
  long involuntary = 0;
};

struct Counters {
  double cpuSeconds = 0;
  long voluntary = 0;
  long involuntary = 0;
  QVector<ThreadCounters> threads;  // by thread id order
  QVector<int> threadIds;
};

struct Memory {
  long rssKb = 0;
  long pssKb = 0;
  int threads = 0;
};

// One thread's share of a stretch.
struct ThreadCost {
  QString name;
  double cpuPercent = 0;
  double wakeupsPerSecond = 0;
};

struct Cost {
  Memory memory;              // at the end of the stretch
  double cpuPercent = 0;      // of one core
  double switchesPerSecond = 0;  // voluntary and involuntary
  double wakeupsPerSecond = 0;   // voluntary only
  QVector<ThreadCost> busiest;   // the threads with the most wake-ups, most first
};

// The figures of several stretches, for their medians.
struct Series {
  QVector<double> rss, pss, threads, cpu, wakeups, switches;
  void add(const Cost &cost);
};

Counters counters(pid_t pid);
Memory memory(pid_t pid);
// Samples the process for that many milliseconds (the caller's thread sleeps).
Cost over(pid_t pid, int milliseconds);
// The paths of the shared objects the process has mapped.
QStringList libraries(pid_t pid);
// The number of threads whose name starts with the prefix.
int threadsNamed(pid_t pid, const QString &prefix);

double median(QVector<double> values);

}  // namespace ProcessCost
