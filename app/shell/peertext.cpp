#include "shell/peertext.h"

namespace {

// Characters that change the direction of the text around them: the
// embeddings and overrides (U+202A to U+202E) and the isolates (U+2066 to
// U+2069). The marks U+200E and U+200F only affect neutral neighbours and
// stay.
bool reordersText(char16_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool breaksLine(char16_t c) { return c == 0x2028 || c == 0x2029; }

// What becomes of line breaks and tabs.
enum class Breaks { Kept, Blanks, Dropped };

QString filtered(const QString &text, Breaks breaks) {
  QString out;
  out.reserve(text.size());
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (reordersText(c)) continue;
    if (c == '\n' || c == '\r' || c == '\t' || breaksLine(c)) {
      if (breaks == Breaks::Blanks)
        out += QLatin1Char(' ');
      else if (breaks == Breaks::Kept)
        out += breaksLine(c) ? QChar('\n') : ch;
      continue;
    }
    if (isControl(c)) continue;
    out += ch;
  }
  return out;
}

}  // namespace

namespace PeerText {

QString messageText(const QString &text) { return filtered(text, Breaks::Kept); }

QString name(const QString &text) { return filtered(text, Breaks::Blanks).trimmed(); }

QString fileName(const QString &text) { return filtered(text, Breaks::Dropped).trimmed(); }

QString limited(const QString &text, int maxLength) {
  if (text.size() <= maxLength || maxLength < 1) return text;
  int cut = maxLength - 1;
  if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + QChar(0x2026);
}

}  // namespace PeerText
