#pragma once

#include <QString>

// Text that another participant (or the meeting service on their behalf)
// wrote, made safe to show and to store: control characters and the
// direction overrides, embeddings and isolates that would let a name or a
// file name read differently from what it is ("report\u202Etxt.exe" shown
// as "reportexe.txt") are taken out, and a text longer than the chat takes
// is cut. Line breaks and tabs stay in message texts; a name or a file name
// is one line. Any thread.
namespace PeerText {

// The longest message text the chat sends or shows, in UTF-16 units.
constexpr int kMaxMessageLength = 10240;

// A message text: line feeds, carriage returns and tabs kept.
QString messageText(const QString &text);
// A name: one line (breaks and tabs become blanks), surrounding white space
// removed.
QString name(const QString &text);
// A file name: one line with every control character taken out,
// surrounding white space removed.
QString fileName(const QString &text);
// At most maxLength UTF-16 units (a surrogate pair is never split); a cut
// text ends with an ellipsis within that length.
QString limited(const QString &text, int maxLength);

}  // namespace PeerText
