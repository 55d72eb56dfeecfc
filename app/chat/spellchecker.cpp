/*
 * Wraps a Hunspell engine behind QString calls. The constructor loads the dictionary, scans the
 * affix file for its encoding, picks a codec and then feeds in the user's words. The spelling,
 * suggestion and word-adding calls convert through that codec, so it has to be chosen before the
 * first word is added.
 */
#include "chat/spellchecker.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>
#include <QtDebug>

#include <hunspell.hxx>

#include "shell/apppaths.h"

SpellChecker::SpellChecker(const QString &dictionaryPath, const QString &userDictionary)
    : m_userDictionaryPath(userDictionary), m_dictionaryEncoding("ISO8859-1") {
  // Hunspell opens the files itself from narrow paths, so encodeName converts them to the encoding
  // that the platform's file calls expect.
  const QByteArray dictionaryFile = QFile::encodeName(dictionaryPath + ".dic");
  const QByteArray affixFile = QFile::encodeName(dictionaryPath + ".aff");
  m_hunspell = std::make_unique<Hunspell>(affixFile.constData(), dictionaryFile.constData());

  QFile affix(dictionaryPath + ".aff");
  if (affix.open(QIODevice::ReadOnly | QIODevice::Text)) {
    static const QRegularExpression setLine("^\\s*SET\\s+([A-Z0-9\\-]+)\\s*",
                                            QRegularExpression::CaseInsensitiveOption);
    QTextStream stream(&affix);
    while (!stream.atEnd()) {
      const QRegularExpressionMatch match = setLine.match(stream.readLine());
      if (match.hasMatch()) {
        // A line "SET UTF-8" captures "UTF-8"; the first match ends the scan.
        m_dictionaryEncoding = match.captured(1);
        break;
      }
    }
  }
  // The lookup returns null for a name Qt does not know. The fallback gives the conversions a
  // codec, while m_dictionaryEncoding still holds the name that was read.
  m_codec = QTextCodec::codecForName(m_dictionaryEncoding.toLatin1());
  if (!m_codec) m_codec = QTextCodec::codecForName("ISO8859-1");

  if (m_userDictionaryPath.isEmpty()) return;
  QFile words(m_userDictionaryPath);
  if (!words.open(QIODevice::ReadOnly | QIODevice::Text)) {
    qWarning() << "User dictionary in" << m_userDictionaryPath << "could not be opened";
    return;
  }
  QTextStream stream(&words);
  while (!stream.atEnd()) addToUserWordlist(stream.readLine());
}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::spell(const QString &word) {
  const QByteArray bytes = m_codec->fromUnicode(word);
  return m_hunspell->spell(std::string(bytes.constData(), size_t(bytes.size())));
}

QStringList SpellChecker::suggest(const QString &word) {
  const QByteArray bytes = m_codec->fromUnicode(word);
  QStringList suggestions;
  for (const std::string &suggestion : m_hunspell->suggest(std::string(bytes.constData(), size_t(bytes.size()))))
    suggestions << m_codec->toUnicode(suggestion.data(), int(suggestion.size()));
  return suggestions;
}

void SpellChecker::addToUserWordlist(const QString &word) {
  const QByteArray bytes = m_codec->fromUnicode(word);
  m_hunspell->add(std::string(bytes.constData(), size_t(bytes.size())));
}

QString SpellChecker::shippedDictionaryPath() { return AppPaths::programFolder() + "/resource/en_US"; }
