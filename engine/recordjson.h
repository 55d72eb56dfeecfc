/*
 * Maps record trees to Qt JSON values and back through three overload sets, toJson, fromJson and
 * firstMistypedField, with cases for plain values, fixed arrays, lists and records. The record
 * cases walk the members with visitFields and call the same set again for each field, so nested
 * records need no further code. fromJson skips what does not fit without telling, so a caller that
 * must refuse bad input runs firstMistypedField on the same JSON first. Both use fitsInteger, so
 * they agree on what a valid integer is.
 */
#pragma once

// JSON form of the engine records (field names as in the record, strings as
// UTF-8 text, lists and fixed arrays as arrays). fromJson leaves the fields
// that the object does not name as they were, so a partial object can be laid
// over a record, and a value of another JSON type (or a number out of the
// field's range) is left out. firstMistypedField finds such a value for data
// files that must be refused rather than half read. Used by the engine's
// scripts, data files and journal and by tests.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <cstddef>
#include <limits>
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
// Chosen when visitFields accepts a T. It returns void, which equals the default second argument,
// so this specialization matches; for other types the expression is ill-formed and the false case
// above remains. The Probe is never run, it only has to be a valid visitor type.
template <class T>
struct IsRecord<T, decltype(visitFields(std::declval<T &>(), std::declval<Probe &>()))>
    : std::true_type {};
}  // namespace detail

inline QJsonValue toJson(bool value) { return value; }
inline QJsonValue toJson(double value) { return value; }
inline QJsonValue toJson(const std::string &value) { return QString::fromUtf8(value.data(), int(value.size())); }
template <class T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value, int> = 0>
QJsonValue toJson(T value) {
  // JSON numbers are doubles in this form, so integers are exact up to 2^53 in size.
  return double(value);
}
// The array, list and record cases call one another, so they are declared before any is defined.
// Argument-dependent lookup does not search this namespace for a std::list or a plain number, so a
// case declared later would not be found.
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
// A number without fraction inside [low, high].
inline bool isWholeNumberIn(const QJsonValue &json, double low, double high) {
  if (!json.isDouble()) return false;
  const double number = json.toDouble();
  // NaN fails the first comparison and infinities fail the integer limits, so neither reaches a
  // cast. For a 32-bit int 2147483647 passes while 2147483648 and 2.5 do not.
  return std::trunc(number) == number && number >= low && number <= high;
}
template <class T>
bool fitsInteger(const QJsonValue &json) {
  return isWholeNumberIn(json, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max()));
}
template <class T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value, int> = 0>
void fromJson(const QJsonValue &json, T &value) {
  if (fitsInteger<T>(json)) value = static_cast<T>(json.toDouble());
}
template <class T, std::size_t N>
void fromJson(const QJsonValue &json, T (&values)[N]);
template <class T>
void fromJson(const QJsonValue &json, std::list<T> &values);
template <class T, std::enable_if_t<detail::IsRecord<T>::value, int> = 0>
void fromJson(const QJsonValue &json, T &record);

template <class T, std::size_t N>
void fromJson(const QJsonValue &json, T (&values)[N]) {
  // Anything but an array gives an empty one here, so nothing changes. With N = 3, [7, 8] sets the
  // first two elements and keeps the third; extra items are ignored.
  const QJsonArray array = json.toArray();
  for (std::size_t i = 0; i < N && int(i) < array.size(); ++i) fromJson(array.at(int(i)), values[i]);
}

template <class T>
void fromJson(const QJsonValue &json, std::list<T> &values) {
  if (!json.isArray()) return;
  // Unlike a fixed array, a list is replaced and not overlaid: [] empties it.
  values.clear();
  for (const QJsonValue &item : json.toArray()) {
    // Each item starts from a default element, and one that does not fit stays as that default
    // instead of being dropped: ["a", 5] read as strings gives "a" and an empty string.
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

// Whether every value that json gives for the record's fields has the type
// fromJson takes (integers: whole and in range). On the first one that does
// not, false with its place ("outer.field[2].inner") in mistyped.
inline bool firstMistypedField(const QJsonValue &json, bool, const std::string &, std::string &) {
  // The value parameter only selects the overload. A plain value does not know where it sits, so
  // it leaves mistyped alone and the enclosing array or record fills in the place.
  return json.isBool() || json.isDouble();
}
inline bool firstMistypedField(const QJsonValue &json, double, const std::string &, std::string &) {
  return json.isDouble();
}
inline bool firstMistypedField(const QJsonValue &json, const std::string &, const std::string &, std::string &) {
  return json.isString();
}
template <class T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value, int> = 0>
bool firstMistypedField(const QJsonValue &json, T, const std::string &, std::string &) {
  return fitsInteger<T>(json);
}
template <class T, std::size_t N>
bool firstMistypedField(const QJsonValue &json, const T (&values)[N], const std::string &place, std::string &mistyped);
template <class T>
bool firstMistypedField(const QJsonValue &json, const std::list<T> &values, const std::string &place,
                        std::string &mistyped);
template <class T, std::enable_if_t<detail::IsRecord<T>::value, int> = 0>
bool firstMistypedField(const QJsonValue &json, const T &record, const std::string &place, std::string &mistyped);

template <class T>
bool firstMistypedElement(const QJsonValue &json, const T &sample, std::size_t limit, const std::string &place,
                          std::string &mistyped) {
  if (!json.isArray()) return mistyped = place, false;
  const QJsonArray array = json.toArray();
  for (std::size_t i = 0; i < limit && int(i) < array.size(); ++i) {
    const std::string inner = place + "[" + std::to_string(i) + "]";
    if (!firstMistypedField(array.at(int(i)), sample, inner, mistyped)) {
      // mistyped must come in empty, because a non-empty text means a deeper level has already
      // named a more exact place. If item 1 of "names" is a plain misfit, this sets "names[1]" and
      // the levels above keep it.
      if (mistyped.empty()) mistyped = inner;
      return false;
    }
  }
  return true;
}
template <class T, std::size_t N>
bool firstMistypedField(const QJsonValue &json, const T (&values)[N], const std::string &place, std::string &mistyped) {
  return firstMistypedElement(json, values[0], N, place, mistyped);
}
template <class T>
bool firstMistypedField(const QJsonValue &json, const std::list<T> &, const std::string &place,
                        std::string &mistyped) {
  return firstMistypedElement(json, T(), std::numeric_limits<std::size_t>::max(), place, mistyped);
}
template <class T, std::enable_if_t<detail::IsRecord<T>::value, int>>
bool firstMistypedField(const QJsonValue &json, const T &record, const std::string &place, std::string &mistyped) {
  // With an empty place, a root that is no object gives false and an empty mistyped, so go by the
  // result and not by the text.
  if (!json.isObject()) return mistyped = place, false;
  const QJsonObject object = json.toObject();
  bool fits = true;
  visitFields(record, [&](const char *name, const auto &field) {
    const auto it = object.find(QLatin1String(name));
    // visitFields cannot be stopped early, so after the first misfit the remaining fields are
    // passed over. A field the JSON does not name counts as fitting.
    if (!fits || it == object.end()) return;
    const std::string inner = place.empty() ? std::string(name) : place + "." + name;
    if (firstMistypedField(*it, field, inner, mistyped)) return;
    if (mistyped.empty()) mistyped = inner;
    fits = false;
  });
  return fits;
}

}  // namespace RecordJson
