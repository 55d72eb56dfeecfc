/*
 * Turns text from /proc into figures, and two readings into rates. counters() adds up the CPU time
 * and context switches of the process's threads; over() calls it before and after a sleep, divides
 * the differences by the time that passed, and reads the memory last. A file that can't be read
 * comes back as empty text, which the parsers turn into zeros.
 */
#include "processcost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>

#include <unistd.h>

namespace {

QByteArray readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The colon keeps "Pss" from matching a "Pss_Anon:" line. "Pss:   1234 kB" gives 1234, the part
// before the unit; a missing key gives 0.
long statusValue(const QByteArray &status, const QByteArray &key) {
  for (const QByteArray &line : status.split('\n'))
    if (line.startsWith(key + ":")) return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLong();
  return 0;
}

// utime + stime of a /proc stat line, in seconds.
double statCpuSeconds(const QByteArray &stat) {
  // A thread's name may itself hold spaces and brackets, so fields are counted from the last
  // bracket. Skipping ") " makes index 0 field 3, hence 14 - 3 = 11 for utime.
  const int end = stat.lastIndexOf(')');
  const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
  // After the name: state is field 3, utime field 14, stime field 15.
  return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

namespace ProcessCost {

void Series::add(const Cost &cost) {
  rss << cost.memory.rssKb / 1024.0;
  pss << cost.memory.pssKb / 1024.0;
  threads << cost.memory.threads;
  cpu << cost.cpuPercent;
  wakeups << cost.wakeupsPerSecond;
  switches << cost.switchesPerSecond;
}

Counters counters(pid_t pid) {
  Counters result;
  const QString taskDir = QString("/proc/%1/task").arg(pid);
  const QStringList tasks = QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString &task : tasks) {
    ThreadCounters thread;
    const QByteArray status = readFile(taskDir + "/" + task + "/status");
    // A thread can end between the listing and this read. Skipping it whole keeps threads and
    // threadIds in step, as over() pairs them by index.
    if (status.isEmpty()) continue;
    thread.name = QString::fromUtf8(readFile(taskDir + "/" + task + "/comm")).trimmed();
    thread.cpuSeconds = statCpuSeconds(readFile(taskDir + "/" + task + "/stat"));
    thread.voluntary = statusValue(status, "voluntary_ctxt_switches");
    thread.involuntary = statusValue(status, "nonvoluntary_ctxt_switches");
    result.cpuSeconds += thread.cpuSeconds;
    result.voluntary += thread.voluntary;
    result.involuntary += thread.involuntary;
    result.threads << thread;
    result.threadIds << task.toInt();
  }
  return result;
}

Memory memory(pid_t pid) {
  Memory result;
  const QByteArray rollup = readFile(QString("/proc/%1/smaps_rollup").arg(pid));
  result.rssKb = statusValue(rollup, "Rss");
  result.pssKb = statusValue(rollup, "Pss");
  result.threads = int(statusValue(readFile(QString("/proc/%1/status").arg(pid)), "Threads"));
  return result;
}

Cost over(pid_t pid, int milliseconds) {
  QElapsedTimer clock;
  const Counters before = counters(pid);
  clock.start();
  QThread::msleep(milliseconds);
  const Counters after = counters(pid);
  // Measured, not taken from milliseconds: the sleep can overrun and the second reading takes time
  // too. Half a second of CPU over 2 seconds gives 25 percent; several busy threads can pass 100.
  const double seconds = clock.nsecsElapsed() / 1e9;
  Cost cost;
  cost.memory = memory(pid);
  cost.cpuPercent = 100 * (after.cpuSeconds - before.cpuSeconds) / seconds;
  cost.switchesPerSecond =
      (after.voluntary + after.involuntary - before.voluntary - before.involuntary) / seconds;
  cost.wakeupsPerSecond = (after.voluntary - before.voluntary) / seconds;
  // Threads that ended during the stretch are left out of the breakdown;
  // new ones count from zero.
  QHash<int, ThreadCounters> earlier;
  for (int i = 0; i < before.threadIds.size(); ++i) earlier.insert(before.threadIds[i], before.threads[i]);
  QHash<QString, ThreadCost> byName;
  for (int i = 0; i < after.threadIds.size(); ++i) {
    const ThreadCounters &now = after.threads[i];
    const ThreadCounters then = earlier.value(after.threadIds[i]);
    // Threads that share a name add up in one entry: two with 30 and 20 wake-ups a second show as
    // 50.
    ThreadCost &share = byName[now.name];
    share.name = now.name;
    share.cpuPercent += 100 * (now.cpuSeconds - then.cpuSeconds) / seconds;
    share.wakeupsPerSecond += (now.voluntary - then.voluntary) / seconds;
  }
  cost.busiest = byName.values().toVector();
  std::sort(cost.busiest.begin(), cost.busiest.end(),
            [](const ThreadCost &a, const ThreadCost &b) { return a.wakeupsPerSecond > b.wakeupsPerSecond; });
  return cost;
}

QStringList libraries(pid_t pid) {
  QSet<QString> paths;
  for (const QByteArray &line : readFile(QString("/proc/%1/maps").arg(pid)).split('\n')) {
    const int slash = line.indexOf('/');
    // A library is usually mapped in several pieces under the same path; the set keeps one.
    if (slash >= 0 && line.contains(".so")) paths.insert(QString::fromUtf8(line.mid(slash)));
  }
  QStringList list = paths.values();
  list.sort();
  return list;
}

int threadsNamed(pid_t pid, const QString &prefix) {
  int count = 0;
  for (const ThreadCounters &thread : counters(pid).threads)
    if (thread.name.startsWith(prefix)) ++count;
  return count;
}

double median(QVector<double> values) {
  if (values.isEmpty()) return -1;
  std::sort(values.begin(), values.end());
  // With an even count this is the upper middle value: 1, 2, 3, 9 gives 3.
  return values[values.size() / 2];
}

}  // namespace ProcessCost
