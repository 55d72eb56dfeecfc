/*
 * Loads one JSON file and turns a failure at any stage into a single fault message. read() passes
 * the bytes to parse(), which sets root_, and the caller then runs the expect checks with place
 * names built by join(). Failures go through refuse(), and the text it stores is also what ok()
 * tests, so after the first fault the later checks return false without looking at their values.
 */
#include "datafile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdio>

#include "engine/quorvantis_entrypoints.h"

namespace qv {

namespace {

const char *kindName(DataFile::Kind kind) {
  switch (kind) {
    case DataFile::Text: return "text";
    case DataFile::Integer: return "a whole number";
    case DataFile::Boolean: return "true or false";
    case DataFile::Object: return "an object";
    case DataFile::Array: return "an array";
  }
  return "";
}

bool hasKind(const QJsonValue &value, DataFile::Kind kind) {
  switch (kind) {
    case DataFile::Text: return value.isString();
    case DataFile::Integer: return RecordJson::isWholeNumberIn(value, double(INT32_MIN), double(INT32_MAX));
    case DataFile::Boolean: return value.isBool();
    case DataFile::Object: return value.isObject();
    case DataFile::Array: return value.isArray();
  }
  return false;
}

}  // namespace

DataFile::DataFile(std::string kindOfFile, std::string path)
    : kindOfFile_(std::move(kindOfFile)), path_(std::move(path)) {}

bool DataFile::read() {
  QFile file(QString::fromStdString(path_));
  if (!file.open(QIODevice::ReadOnly)) return refuse("", "cannot be read: " + file.errorString().toStdString());
  return parse(file.readAll());
}

bool DataFile::parse(const QByteArray &text) {
  if (text.trimmed().isEmpty()) return refuse("", "is empty");
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError) {
    // The position is worked out in bytes from the text before the error. For an error at offset 4
    // in "{", newline, two spaces, "x", one newline precedes it, so the line is 2, and the column
    // is 4 - (1 + 1) + 1 = 3. On the first line lastIndexOf gives -1, which makes the column
    // offset + 1.
    const QByteArray before = text.left(error.offset);
    const int line = before.count('\n') + 1;
    const int column = error.offset - (before.lastIndexOf('\n') + 1) + 1;
    return refuse("", "is not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                          ": " + error.errorString().toStdString());
  }
  root_ = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
  return true;
}

bool DataFile::expect(const QJsonObject &object, const std::string &place, const char *field, Kind kind,
                      bool required) {
  if (!ok()) return false;
  const auto it = object.find(QLatin1String(field));
  // A field that is present but null is not absent: it goes on to the kind check even when it is
  // optional.
  if (it == object.end()) return required ? refuse(join(place, field), "is missing") : true;
  return expectValue(*it, join(place, field), kind);
}

bool DataFile::expectValue(const QJsonValue &value, const std::string &place, Kind kind) {
  if (!ok()) return false;
  return hasKind(value, kind) || refuse(place, std::string("must be ") + kindName(kind));
}

std::string DataFile::join(const std::string &place, const char *field) {
  return place.empty() ? std::string(field) : place + "." + field;
}

bool DataFile::refuse(const std::string &where, const std::string &what) {
  // Keeps the first fault, so report() names where the trouble began and not what followed from
  // it. The false result lets callers return refuse() directly.
  if (!ok()) return false;
  fault_ = kindOfFile_ + " \"" + path_ + "\" refused: " + (where.empty() ? "it" : "field \"" + where + "\"") + " " + what;
  return false;
}

bool DataFile::report() const {
  if (ok()) return true;
  std::fprintf(stderr, "quorvantis: %s\n", fault_.c_str());
  ScreenShareLog(4, __FILE__, __func__, __LINE__, fault_.c_str());
  return false;
}

}  // namespace qv
