#pragma once

// The engine's JSON data files (the service data of QV_SERVICE_DATA and the
// script of QV_SCRIPT) are checked before anything of them is used: a file
// that is missing, empty, cut or not JSON, or a field of the wrong type, is
// refused with one message naming the file, the place and the field. The
// message goes to stderr and to the trace log. Any thread.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <string>

#include "engine/recordjson.h"

namespace qv {

// What a file holds: its parsed root, or the reason it was refused.
class DataFile {
 public:
  enum Kind { Text, Integer, Boolean, Object, Array };

  // kindOfFile names the file in messages ("service data file").
  DataFile(std::string kindOfFile, std::string path);

  // Reads the file; false (with the fault set) when it cannot be read or is
  // empty.
  bool read();
  // Parses text as the file's content (read() calls it).
  bool parse(const QByteArray &text);
  const QJsonValue &root() const { return root_; }

  // The checks below record the first fault and do nothing after it. place
  // names where the object is in the file ("accounts[2].credential").
  // A field that is absent passes unless required.
  bool expect(const QJsonObject &object, const std::string &place, const char *field, Kind kind,
              bool required = false);
  bool expectValue(const QJsonValue &value, const std::string &place, Kind kind);
  // A record field, checked against the record's own fields.
  template <class Record>
  bool expectRecord(const QJsonObject &object, const std::string &place, const char *field) {
    if (!expect(object, place, field, Object)) return false;
    const std::string inner = join(place, field);
    std::string name;
    if (!object.contains(QLatin1String(field)) ||
        RecordJson::firstMistypedField(object.value(QLatin1String(field)), Record(), inner, name))
      return true;
    return refuse(name.empty() ? inner : name, "has the wrong type");
  }
  template <class Record>
  bool expectRecordList(const QJsonObject &object, const std::string &place, const char *field) {
    if (!expect(object, place, field, Array)) return false;
    const QJsonArray items = object.value(QLatin1String(field)).toArray();
    for (int i = 0; i < items.size(); ++i) {
      const std::string inner = join(place, field) + "[" + std::to_string(i) + "]";
      std::string name;
      if (!items.at(i).isObject()) return refuse(inner, "must be an object");
      if (!RecordJson::firstMistypedField(items.at(i), Record(), inner, name))
        return refuse(name.empty() ? inner : name, "has the wrong type");
    }
    return true;
  }

  bool ok() const { return fault_.empty(); }
  const std::string &fault() const { return fault_; }
  // Writes the fault to stderr and the trace log; false when there was one.
  bool report() const;

  static std::string join(const std::string &place, const char *field);
  // Records a fault of the field at where (empty: the whole file); false.
  bool refuse(const std::string &where, const std::string &what);

 private:
  std::string kindOfFile_;
  std::string path_;
  QJsonValue root_;
  std::string fault_;
};

}  // namespace qv
