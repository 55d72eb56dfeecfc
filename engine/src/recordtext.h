#pragma once

// Journal texts of records: the record's JSON form.

#include <QJsonDocument>
#include <QJsonObject>

#include <string>

#include "engine/recordjson.h"

namespace qv {

template <class Record>
std::string recordText(const Record *record) {
  if (!record) return "null";
  return QJsonDocument(RecordJson::toJson(*record).toObject()).toJson(QJsonDocument::Compact).toStdString();
}

template <class Record>
std::string recordText(const Record &record) {
  return recordText(&record);
}

}  // namespace qv
