/*
 * Turns engine calls into numbered in-memory records and renders them as compact JSON on request.
 * Callers convert their arguments with argText or argBytes and pass them to add, which stamps the
 * thread and time. One mutex covers the list and its counter, so adding, reading and clearing may
 * overlap.
 */
#include "journal.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <pthread.h>

#include <chrono>

namespace qv {

uint64_t currentThreadId() { return static_cast<uint64_t>(pthread_self()); }

std::string argText(int value) { return std::to_string(value); }
std::string argText(bool value) { return value ? "true" : "false"; }

std::string argBytes(const void *data, size_t size) {
  return QByteArray(static_cast<const char *>(data), int(size)).toHex().toStdString();
}

void Journal::add(const std::string &entry, int handle, const std::string &handleState, Args args) {
  JournalEntry record;
  record.entry = entry;
  record.handle = handle;
  record.handleState = handleState;
  record.args = std::move(args);
  // Thread and time are taken before the lock, so under contention timeMs can run slightly against
  // the sequence.
  record.thread = currentThreadId();
  record.timeMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  std::lock_guard<std::mutex> lock(mutex_);
  // Numbered and appended under one lock, which keeps the list in sequence order.
  record.sequence = nextSequence_++;
  entries_.push_back(std::move(record));
}

std::string Journal::toJson() const {
  std::lock_guard<std::mutex> lock(mutex_);
  QJsonArray array;
  for (const JournalEntry &e : entries_) {
    QJsonArray args, argsHex;
    for (const std::string &a : e.args) {
      const QByteArray bytes(a.data(), int(a.size()));
      args.append(QString::fromUtf8(bytes));
      // Invalid UTF-8 is replaced in the text form, so only the hexadecimal form keeps the exact
      // bytes.
      argsHex.append(QString::fromLatin1(bytes.toHex()));
    }
    // The thread id is written as a string because a JSON double is exact only up to 2^53.
    QJsonObject object{{"sequence", double(e.sequence)},
                       {"entry", QString::fromStdString(e.entry)},
                       {"handle", e.handle},
                       {"handleState", QString::fromStdString(e.handleState)},
                       {"args", args},
                       {"argsHex", argsHex},
                       {"thread", QString::number(e.thread)},
                       {"timeMs", double(e.timeMs)}};
    array.append(object);
  }
  return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

void Journal::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The counter is not reset: after entries 1 to 3 are cleared, the next one is 4.
  entries_.clear();
}

}  // namespace qv
