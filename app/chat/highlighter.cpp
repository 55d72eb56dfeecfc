/*
 * Splits a text block into words, passes over those that look like web addresses and underlines
 * the ones the SpellChecker rejects. Qt calls highlightBlock for one block at a time, and the
 * underscore fields carry state from one call to the next.
 */
#include "chat/highlighter.h"

#include <QRegularExpression>

Highlighter::Highlighter(QTextDocument *parent)
    : QSyntaxHighlighter(parent),
      m_spellChecker(std::make_unique<SpellChecker>(SpellChecker::shippedDictionaryPath(), QString())) {
  m_misspeltFormat.setUnderlineColor(QColor("red"));
  m_misspeltFormat.setUnderlineStyle(QTextCharFormat::SingleUnderline);
}

void Highlighter::highlightBlock(const QString &text) {
  if (!m_spellCheckEnabled) return;
  // The word boundaries at both ends keep closing punctuation out: "don't." is checked as "don't".
  static const QRegularExpression wordPattern("\\b([\\w\\'\\:\\.\\/\\?\\=\\+\\%]+)\\b");
  // Scheme and www are optional, so "example.com" already counts as an address and is not
  // spell-checked.
  static const QRegularExpression addressPattern(
      "^((ftp|http|https)?:\\/\\/)?(www\\.)?[-a-zA-Z0-9@:%._+~#=]{2,256}\\.[a-z]{2,6}([-a-zA-Z0-9@:%_+.~#?&\\/=]*)$");
  QRegularExpressionMatch match = wordPattern.match(text);
  if (!match.hasMatch()) return;
  int index = match.capturedStart();

  const int underscores = text.count('_');
  if (underscores > 0) {
    if (underscores == text.size()) {
      m_previousBlockAllUnderscores = true;
      m_underscoreStartIndex = 0;
      return;
    }
    if (m_previousBlockAllUnderscores) {
      m_underscoreStartIndex = underscores;
      m_previousBlockAllUnderscores = false;
      index = underscores;
    } else {
      index = m_underscoreStartIndex;
    }
  }

  while (index >= 0 && match.hasMatch()) {
    const int length = match.capturedLength();
    const QString word = text.mid(index, length);
    if (!word.isEmpty() && !addressPattern.match(word).hasMatch() && !m_spellChecker->spell(word))
      setFormat(index, length, m_misspeltFormat);
    match = wordPattern.match(text, index + length);
    index = match.hasMatch() ? match.capturedStart() : -1;
  }
}
