#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;
class QTextCodec;

// Hunspell over one dictionary: whether a word is spelt right and what the
// suggestions for it are. The word list is B + ".dic", the affix file
// B + ".aff" for the base path B; words cross to Hunspell in the encoding
// that the affix file's "SET" line names (ISO8859-1 without one). A user
// dictionary, one word a line, is added when its path is not empty. Used on
// one thread at a time.
class SpellChecker {
 public:
  SpellChecker(const QString &dictionaryPath, const QString &userDictionary);
  ~SpellChecker();

  bool spell(const QString &word);
  QStringList suggest(const QString &word);
  // Adds the word to the loaded dictionary for this run.
  void addToUserWordlist(const QString &word);

  QString dictionaryEncoding() const { return m_dictionaryEncoding; }

  // "<program folder>/resource/en_US", the dictionary shipped beside the program.
  static QString shippedDictionaryPath();

 private:
  std::unique_ptr<Hunspell> m_hunspell;
  QString m_userDictionaryPath;
  QString m_dictionaryEncoding;
  QTextCodec *m_codec = nullptr;
};
