#pragma once

// Journal texts of records: the record's JSON form ("null" for a null pointer).

#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <type_traits>

#include "engine/recordjson.h"

namespace qv {

template <class Record, std::enable_if_t<!std::is_pointer<Record>::value, int> = 0>
std::string recordText(const Record &record) {
  return QJsonDocument(RecordJson::toJson(record).toObject()).toJson(QJsonDocument::Compact).toStdString();
}

template <class Record>
std::string recordText(const Record *record) {
  return record ? recordText(*record) : "null";
}

}  // namespace qv
