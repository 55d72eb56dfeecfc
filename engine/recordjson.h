#pragma once

// JSON form of the engine records (field names as in the record, strings as
// UTF-8 text, lists and fixed arrays as arrays). fromJson leaves the fields
// that the object does not name as they were, so a partial object can be laid
// over a record. Used by the engine's scripts and journal and by tests.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <list>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/recordfields.h"

namespace RecordJson {

namespace detail {
struct Probe {
  template <class F>
  void operator()(const char *, F &) {}
};
template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, decltype(visitFields(std::declval<T &>(), std::declval<Probe &>()))>
    : std::true_type {};
}  // namespace detail

inline QJsonValue toJson(bool value) { return value; }
inline QJsonValue toJson(double value) { return value; }
inline QJsonValue toJson(const std::string &value) { return QString::fromUtf8(value.data(), int(value.size())); }
template <class T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value, int> = 0>
QJsonValue toJson(T value) {
  return double(value);
}
template <class T, std::size_t N>
QJsonValue toJson(const T (&values)[N]);
template <class T>
QJsonValue toJson(const std::list<T> &values);
template <class T, std::enable_if_t<detail::IsRecord<T>::value, int> = 0>
QJsonValue toJson(const T &record);

template <class T, std::size_t N>
QJsonValue toJson(const T (&values)[N]) {
  QJsonArray array;
  for (const T &value : values) array.append(toJson(value));
  return array;
}

template <class T>
QJsonValue toJson(const std::list<T> &values) {
  QJsonArray array;
  for (const T &value : values) array.append(toJson(value));
  return array;
}

template <class T, std::enable_if_t<detail::IsRecord<T>::value, int>>
QJsonValue toJson(const T &record) {
  QJsonObject object;
  visitFields(record, [&](const char *name, const auto &field) { object.insert(name, toJson(field)); });
  return object;
}

inline void fromJson(const QJsonValue &json, bool &value) {
  if (json.isBool()) value = json.toBool();
  else if (json.isDouble()) value = json.toDouble() != 0;
}
inline void fromJson(const QJsonValue &json, double &value) {
  if (json.isDouble()) value = json.toDouble();
}
inline void fromJson(const QJsonValue &json, std::string &value) {
  if (json.isString()) value = json.toString().toStdString();
}
template <class T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value, int> = 0>
void fromJson(const QJsonValue &json, T &value) {
  if (json.isDouble()) value = static_cast<T>(json.toDouble());
}
template <class T, std::size_t N>
void fromJson(const QJsonValue &json, T (&values)[N]);
template <class T>
void fromJson(const QJsonValue &json, std::list<T> &values);
template <class T, std::enable_if_t<detail::IsRecord<T>::value, int> = 0>
void fromJson(const QJsonValue &json, T &record);

template <class T, std::size_t N>
void fromJson(const QJsonValue &json, T (&values)[N]) {
  const QJsonArray array = json.toArray();
  for (std::size_t i = 0; i < N && int(i) < array.size(); ++i) fromJson(array.at(int(i)), values[i]);
}

template <class T>
void fromJson(const QJsonValue &json, std::list<T> &values) {
  if (!json.isArray()) return;
  values.clear();
  for (const QJsonValue &item : json.toArray()) {
    values.emplace_back();
    fromJson(item, values.back());
  }
}

template <class T, std::enable_if_t<detail::IsRecord<T>::value, int>>
void fromJson(const QJsonValue &json, T &record) {
  if (!json.isObject()) return;
  const QJsonObject object = json.toObject();
  visitFields(record, [&](const char *name, auto &field) {
    const auto it = object.find(QLatin1String(name));
    if (it != object.end()) fromJson(*it, field);
  });
}

}  // namespace RecordJson
