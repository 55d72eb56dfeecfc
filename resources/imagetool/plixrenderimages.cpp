// Build-time renderer of the program's images: reads the image list (JSON),
// fills each SVG template's {{placeholders}} from the entry and its style,
// renders it with QtSvg at the listed size into a PNG (or, for entries with
// frames, an animated GIF turning the drawing about its centre), reads every
// file back to check it, and, when a qrc file is named, writes the resource
// collection file that lists them under the prefix "/Images" in the folder
// "images/" (without one the files are pictures shipped beside the program).
// A name may hold a sub-folder ("fileImagesWin/pdf.png"); a name ending in
// ".bmp" is written as a bitmap over the entry's matte colour.
//
//   plixrenderimages <images.json> <svg folder> <output folder> [<qrc file>]

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

#include "gifwriter.h"

namespace {

struct ImageEntry {
  QString name;
  QString svg;
  QSize size;
  QHash<QString, QString> values;
  int frames = 0;
  int delayMs = 80;
  QColor matte;
};

[[noreturn]] void fail(const QString &message) {
  std::fprintf(stderr, "plixrenderimages: %s\n", qPrintable(message));
  std::exit(1);
}

QByteArray readFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail("cannot read " + path);
  return file.readAll();
}

void writeFile(const QString &path, const QByteArray &data) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
    fail("cannot write " + path);
}

void addValues(QHash<QString, QString> &values, const QJsonObject &object) {
  for (auto it = object.begin(); it != object.end(); ++it)
    if (it.value().isString()) values.insert(it.key(), it.value().toString());
}

// Values every template may use: the size, the size less a pixel on each
// side, the centre and, for a label of "fontsize" pixels, the baseline that
// centres it vertically.
void addGeometryValues(ImageEntry &entry) {
  const int w = entry.size.width();
  const int h = entry.size.height();
  entry.values.insert("w", QString::number(w));
  entry.values.insert("h", QString::number(h));
  entry.values.insert("w2", QString::number(w - 2));
  entry.values.insert("h2", QString::number(h - 2));
  entry.values.insert("cx", QString::number(w / 2.0));
  entry.values.insert("cy", QString::number(h / 2.0));
  if (entry.values.contains("fontsize"))
    entry.values.insert("ty", QString::number(h / 2.0 + entry.values.value("fontsize").toDouble() * 0.36));
}

QVector<ImageEntry> readEntries(const QString &manifestPath) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(readFile(manifestPath), &error);
  if (document.isNull()) fail(manifestPath + ": " + error.errorString());
  const QJsonObject styles = document.object().value("styles").toObject();
  QVector<ImageEntry> entries;
  for (const QJsonValue &value : document.object().value("images").toArray()) {
    const QJsonObject object = value.toObject();
    ImageEntry entry;
    entry.name = object.value("name").toString();
    entry.svg = object.value("svg").toString();
    const QJsonArray size = object.value("size").toArray();
    entry.size = QSize(size.at(0).toInt(), size.at(1).toInt());
    if (entry.name.isEmpty() || entry.svg.isEmpty() || entry.size.isEmpty())
      fail("incomplete entry " + QJsonDocument(object).toJson(QJsonDocument::Compact));
    const QString style = object.value("style").toString();
    if (!style.isEmpty()) {
      if (!styles.contains(style)) fail(entry.name + ": unknown style " + style);
      addValues(entry.values, styles.value(style).toObject());
    }
    addValues(entry.values, object);
    addGeometryValues(entry);
    entry.frames = object.value("frames").toInt();
    entry.delayMs = object.value("delay").toInt(entry.delayMs);
    entry.matte = QColor(object.value("matte").toString("#564F82"));
    entries.append(entry);
  }
  if (entries.isEmpty()) fail(manifestPath + ": no images");
  return entries;
}

// The SVG text with every {{key}} replaced; an unknown key is an error.
QByteArray fillTemplate(const ImageEntry &entry, const QString &svgFolder) {
  QString text = QString::fromUtf8(readFile(svgFolder + "/" + entry.svg));
  static const QRegularExpression placeholder("\\{\\{([A-Za-z0-9_]+)\\}\\}");
  QString filled;
  int last = 0;
  for (auto it = placeholder.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString key = match.captured(1);
    if (!entry.values.contains(key)) fail(entry.name + ": " + entry.svg + " needs a value for " + key);
    filled += text.midRef(last, match.capturedStart() - last);
    filled += entry.values.value(key).toHtmlEscaped();
    last = match.capturedEnd();
  }
  filled += text.midRef(last);
  return filled.toUtf8();
}

QImage render(QSvgRenderer &renderer, QSize size, qreal angle) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (angle != 0) {
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(angle);
    painter.translate(-size.width() / 2.0, -size.height() / 2.0);
  }
  renderer.render(&painter, QRectF(QPointF(0, 0), size));
  return image;
}

bool hasVisiblePixel(const QImage &image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(line[x]) != 0) return true;
  }
  return false;
}

// Reads the written file back: the size, the frame count and visible pixels.
void verify(const ImageEntry &entry, const QString &path) {
  QImageReader reader(path);
  const int expectedFrames = entry.frames > 0 ? entry.frames : 1;
  int frames = 0;
  QImage image;
  while (reader.canRead() && reader.read(&image)) {
    if (image.size() != entry.size || !hasVisiblePixel(image)) fail(path + ": unexpected frame read back");
    ++frames;
  }
  if (frames != expectedFrames)
    fail(QString("%1: %2 frames read back, %3 written").arg(path).arg(frames).arg(expectedFrames));
}

// A still image in the format its name asks for: PNG, or BMP (which keeps
// no transparency, so the drawing is laid over the entry's matte colour).
QByteArray encodeStill(const ImageEntry &entry, const QImage &image) {
  const bool bitmap = entry.name.endsWith(".bmp", Qt::CaseInsensitive);
  QImage still = image;
  if (bitmap) {
    still = QImage(image.size(), QImage::Format_RGB32);
    still.fill(entry.matte);
    QPainter(&still).drawImage(0, 0, image);
  }
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (!still.save(&buffer, bitmap ? "BMP" : "PNG")) fail(entry.name + ": image not written");
  return data;
}

void renderEntry(const ImageEntry &entry, const QString &svgFolder, const QString &outFolder) {
  QSvgRenderer renderer(fillTemplate(entry, svgFolder));
  if (!renderer.isValid()) fail(entry.name + ": " + entry.svg + " is not a valid drawing");
  const QString path = outFolder + "/" + entry.name;
  if (entry.frames > 0) {
    QVector<QImage> frames;
    for (int i = 0; i < entry.frames; ++i) frames.append(render(renderer, entry.size, 360.0 * i / entry.frames));
    const QByteArray gif = GifWriter(entry.matte, entry.delayMs).encode(frames);
    if (gif.isEmpty()) fail(entry.name + ": animation could not be encoded");
    writeFile(path, gif);
  } else {
    writeFile(path, encodeStill(entry, render(renderer, entry.size, 0)));
  }
  verify(entry, path);
}

QByteArray resourceCollection(const QVector<ImageEntry> &entries) {
  QByteArray qrc;
  QTextStream out(&qrc);
  out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/Images\">\n";
  for (const ImageEntry &entry : entries) out << "    <file>images/" << entry.name << "</file>\n";
  out << "  </qresource>\n</RCC>\n";
  out.flush();
  return qrc;
}

}  // namespace

int main(int argc, char **argv) {
  // Text in the drawings needs the font database, not a display; a private
  // runtime folder keeps Qt from making one under a fixed name in /tmp.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir runtimeFolder;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeFolder.isValid())
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path()));
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4 && args.size() != 5)
    fail("usage: plixrenderimages <images.json> <svg folder> <output folder> [<qrc file>]");
  const QVector<ImageEntry> entries = readEntries(args[1]);
  QSet<QString> names;
  for (const ImageEntry &entry : entries) {
    if (names.contains(entry.name)) fail("image listed twice: " + entry.name);
    names.insert(entry.name);
  }
  for (const ImageEntry &entry : entries) {
    const QString folder = QFileInfo(args[3] + "/" + entry.name).absolutePath();
    if (!QDir().mkpath(folder)) fail("cannot create " + folder);
    renderEntry(entry, args[2], args[3]);
  }
  if (args.size() == 5) writeFile(args[4], resourceCollection(entries));
  return 0;
}
