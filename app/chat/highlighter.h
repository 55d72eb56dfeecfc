#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <memory>

#include "chat/spellchecker.h"

// Underlines misspelt words of the chat input in red while the user types,
// with its own SpellChecker over the shipped dictionary. Words may hold
// apostrophes, colons, dots, slashes, question marks, equal, plus and
// percent signs, and web addresses are never marked. A line of underscores
// only makes the next line with underscores start its scan after as many
// characters as that line has underscores. GUI thread.
class Highlighter : public QSyntaxHighlighter {
 public:
  explicit Highlighter(QTextDocument *parent);

  void setSpellCheckEnabled(bool enabled) { m_spellCheckEnabled = enabled; }

 protected:
  void highlightBlock(const QString &text) override;

 private:
  std::unique_ptr<SpellChecker> m_spellChecker;
  bool m_spellCheckEnabled = true;
  QTextCharFormat m_misspeltFormat;
  bool m_previousBlockAllUnderscores = false;
  int m_underscoreStartIndex = 0;
};
