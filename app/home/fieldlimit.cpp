#include "home/fieldlimit.h"

#include <QLineEdit>

#include <algorithm>

namespace FieldLimit {

bool isBlank(QChar c) { return c == QLatin1Char(' '); }

bool isNotDigit(QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); }

namespace {

// Where the first refused character of the text lies, or -1.
int firstRefused(const QString &text, const Rule &rule) {
  if (!rule.refused) return -1;
  const auto found = std::find_if(text.begin(), text.end(), rule.refused);
  return found == text.end() ? -1 : int(found - text.begin());
}

}  // namespace

bool keeps(const QString &text, const Rule &rule) {
  return (rule.maxLength < 0 || text.size() <= rule.maxLength) && firstRefused(text, rule) < 0 &&
         (!rule.holds || rule.holds(text));
}

bool takeBack(QLineEdit *edit, const Rule &rule) {
  const QString text = edit->text();
  if (keeps(text, rule)) return false;
  const int cursor = edit->cursorPosition();
  const QString before = text.left(cursor), after = text.mid(cursor);
  // Backspace never reaches what follows the cursor: a refused character
  // there makes it take everything before the cursor. Otherwise at least
  // the surplus of characters goes, and every refused one before the cursor.
  int count = cursor;
  if (firstRefused(after, rule) < 0) {
    const int refusedAt = firstRefused(before, rule);
    count = std::max({0, rule.maxLength < 0 ? 0 : int(text.size()) - rule.maxLength,
                      refusedAt < 0 ? 0 : cursor - refusedAt});
    count = std::min(count, cursor);
    while (count < cursor && !keeps(before.left(cursor - count) + after, rule)) ++count;
  }
  if (count == 0) return false;
  edit->setSelection(cursor - count, count);
  edit->del();
  return true;
}

}  // namespace FieldLimit
