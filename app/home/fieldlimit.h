#pragma once

#include <QString>

#include <functional>

class QLineEdit;

// The rule a one-line field keeps while the user types or pastes into it,
// and the taking back of what breaks it. GUI thread.
namespace FieldLimit {

struct Rule {
  // At most this many characters (-1: any number).
  int maxLength = -1;
  // Characters the field never keeps (none when null).
  bool (*refused)(QChar) = nullptr;
  // A further condition on the whole text (none when empty).
  std::function<bool(const QString &)> holds;
};

bool isBlank(QChar c);
bool isNotDigit(QChar c);

// Whether the text keeps the rule.
bool keeps(const QString &text, const Rule &rule);

// Takes back characters before the cursor, as Backspace pressed again and
// again until the text keeps the rule (or nothing is left before the
// cursor) would, all in one change of the text: a long paste makes one more
// textChanged, not one per surplus character. Returns whether anything was
// taken back.
bool takeBack(QLineEdit *edit, const Rule &rule);

}  // namespace FieldLimit
