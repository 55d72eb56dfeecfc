#include "shell/configdocument.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Offset of the first byte that does not belong to a well-formed UTF-8
// sequence (overlong forms, surrogates and values beyond U+10FFFF included),
// or -1 when all of it is UTF-8.
int firstNonUtf8Byte(const QByteArray &bytes) {
  const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
  const int size = bytes.size();
  int i = 0;
  while (i < size) {
    const unsigned char lead = data[i];
    int length = 1;
    unsigned min = 0;
    unsigned code = lead;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, min = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, min = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, min = 0x10000, code = lead & 0x07;
    } else {
      return i;
    }
    if (i + length > size) return i;
    for (int k = 1; k < length; ++k) {
      if ((data[i + k] & 0xC0) != 0x80) return i;
      code = (code << 6) | (data[i + k] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
    i += length;
  }
  return -1;
}

// A file that declares no encoding (or UTF-8) and has no UTF-16 byte order
// mark is UTF-8.
bool isUtf8File(const QByteArray &bytes) {
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return false;
  static const QRegularExpression declaration(
      QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
  const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(256)));
  if (!match.hasMatch()) return true;
  const QString name = match.captured(1).toLower();
  return name == QLatin1String("utf-8") || name == QLatin1String("utf8");
}

QString place(qint64 line, qint64 column) {
  return QStringLiteral(" at line %1, column %2").arg(line).arg(column);
}

// Text that an XML document can carry: a character it cannot (a control
// character, a lone surrogate, U+FFFE, U+FFFF), which a file in another
// encoding can still bring in, becomes U+FFFD. A writer given such a
// character would leave a broken file.
QString xmlText(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out += c;
      out += text.at(++i);
      continue;
    }
    const ushort u = c.unicode();
    const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && !c.isSurrogate() && u < 0xFFFE);
    out += allowed ? c : QChar(QChar::ReplacementCharacter);
  }
  return out;
}

// Element text that reads back as it was: a carriage return, which a reader
// takes as a line end, goes out as a character reference.
void writeText(QXmlStreamWriter &writer, const QString &value) {
  const QStringList pieces = xmlText(value).split(QLatin1Char('\r'));
  for (int i = 0; i < pieces.size(); ++i) {
    if (i > 0) writer.writeEntityReference(QStringLiteral("#13"));
    writer.writeCharacters(pieces.at(i));
  }
}

}  // namespace

ConfigDocument ConfigDocument::parse(const QByteArray &bytes) {
  ConfigDocument document;
  const int badByte = isUtf8File(bytes) ? firstNonUtf8Byte(bytes) : -1;
  QXmlStreamReader reader(badByte < 0 ? bytes : bytes.left(badByte));
  if (reader.readNextStartElement()) {
    document.m_rootIsOurs = reader.name() == QLatin1String("root");
    while (document.m_rootIsOurs && reader.readNextStartElement()) {
      const QString section = reader.name().toString();
      while (reader.readNextStartElement()) {
        const QString key = reader.name().toString();
        // The element's whole text: comments and processing instructions
        // inside do not cut it, elements inside are left out.
        const QString value = xmlText(reader.readElementText(QXmlStreamReader::SkipChildElements));
        if (reader.hasError()) break;
        if (!document.find(section, key)) document.m_entries.append({section, key, value});
      }
    }
  }
  if (badByte >= 0) {
    const QByteArray before = bytes.left(badByte);
    const int lineStart = before.lastIndexOf('\n') + 1;
    document.m_fault = QStringLiteral("a byte that is not UTF-8") +
                       place(before.count('\n') + 1, QString::fromUtf8(before.mid(lineStart)).size() + 1);
  } else if (reader.hasError()) {
    document.m_fault = reader.errorString() + place(reader.lineNumber(), reader.columnNumber());
  }
  return document;
}

const ConfigDocument::Entry *ConfigDocument::find(const QString &section, const QString &key) const {
  for (const Entry &entry : m_entries)
    if (entry.section == section && entry.key == key) return &entry;
  return nullptr;
}

void ConfigDocument::set(const QString &section, const QString &key, const QString &value) {
  for (Entry &entry : m_entries)
    if (entry.section == section && entry.key == key) {
      entry.value = value;
      return;
    }
  m_entries.append({section, key, value});
}

QByteArray ConfigDocument::serialise() const {
  QStringList sections;
  for (const Entry &entry : m_entries)
    if (!sections.contains(entry.section)) sections << entry.section;

  QByteArray out;
  QXmlStreamWriter writer(&out);
  writer.setAutoFormatting(true);
  writer.setAutoFormattingIndent(4);
  writer.writeStartDocument();
  writer.writeStartElement(QStringLiteral("root"));
  for (const QString &section : sections) {
    writer.writeStartElement(section);
    for (const Entry &entry : m_entries) {
      if (entry.section != section) continue;
      writer.writeStartElement(entry.key);
      writeText(writer, entry.value);
      writer.writeEndElement();
    }
    writer.writeEndElement();
  }
  writer.writeEndElement();
  writer.writeEndDocument();
  return out;
}
