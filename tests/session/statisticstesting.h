#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// Plain statistics records for the statistics tests.
namespace StatisticsTesting {

// A record whose every byte differs from its neighbours, from a seed.
template <class Record>
Record patterned(int seed) {
  Record record;
  auto *bytes = reinterpret_cast<unsigned char *>(&record);
  for (size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 7);
  return record;
}

// The record's bytes in hexadecimal, as the engine's journal shows them.
template <class Record>
QString hexOf(const Record &record) {
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(&record), sizeof record).toHex());
}

}  // namespace StatisticsTesting
