/*
 * Turns equally sized frames into the bytes of an animated GIF. encode() first flattens the frames
 * onto the matte, then maps them all to one shared palette, and finally writes the header, that
 * palette and each frame as LZW-compressed indices. Index 0 stands for transparency throughout, so
 * the palette search, the header and the frame blocks must agree on it. Input that cannot be
 * encoded gives an empty array.
 */
#include "gifwriter.h"

#include <QHash>
#include <QPainter>

#include <vector>

namespace {

constexpr int kTransparentIndex = 0;
// GIF allows codes of at most 12 bits, so the LZW table ends at code 4095.
constexpr int kMaxLzwBits = 12;

// Frames laid over the matte, with fully transparent pixels kept at alpha 0.
QVector<QImage> flattenOnMatte(const QVector<QImage> &frames, QColor matte) {
  QVector<QImage> flat;
  for (const QImage &frame : frames) {
    const QImage source = frame.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_ARGB32);
    out.fill(matte);
    {
      QPainter painter(&out);
      painter.drawImage(0, 0, source);
    }
    for (int y = 0; y < out.height(); ++y) {
      const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
      QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
      // After painting, a fully transparent pixel looks like plain matte, so the source's alpha is
      // consulted to put the transparency back.
      for (int x = 0; x < out.width(); ++x)
        if (qAlpha(in[x]) == 0) line[x] = 0;
    }
    flat.append(out);
  }
  return flat;
}

// Clears the low bits of each channel and adds half a step, which puts the result mid-range: with
// 4 bits dropped, 87 becomes 80 + 8 = 88. With 0 dropped the colour is unchanged, and the result
// is opaque in each case.
QRgb reduced(QRgb colour, int droppedBits) {
  const int mask = 0xff & ~((1 << droppedBits) - 1);
  const int half = droppedBits ? 1 << (droppedBits - 1) : 0;
  auto channel = [&](int value) { return qMin(255, (value & mask) + half); };
  return qRgb(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)));
}

// The palette (index 0 transparent) and every frame as palette indices.
struct IndexedFrames {
  QVector<QRgb> palette;
  std::vector<std::vector<uint8_t>> frames;
};

// Starts with exact colours and drops one more bit per channel, from scratch, until all frames fit
// one palette. With 8 bits dropped every colour becomes the same grey, so the last round fits at
// the latest.
IndexedFrames indexFrames(const QVector<QImage> &flat) {
  for (int dropped = 0; dropped <= 8; ++dropped) {
    IndexedFrames result;
    result.palette.append(0);
    QHash<QRgb, int> index;
    bool fits = true;
    for (const QImage &frame : flat) {
      std::vector<uint8_t> indices;
      indices.reserve(size_t(frame.width()) * size_t(frame.height()));
      for (int y = 0; y < frame.height() && fits; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
          if (qAlpha(line[x]) == 0) {
            indices.push_back(kTransparentIndex);
            continue;
          }
          const QRgb colour = reduced(line[x], dropped);
          auto found = index.constFind(colour);
          if (found == index.constEnd()) {
            // The 256 entries include the transparent one, which leaves 255 for colours.
            if (result.palette.size() == 256) {
              fits = false;
              break;
            }
            // The palette's size before the append is the new colour's index, so the first colour
            // gets 1.
            found = index.insert(colour, result.palette.size());
            result.palette.append(colour);
          }
          indices.push_back(uint8_t(found.value()));
        }
      }
      if (!fits) break;
      result.frames.push_back(std::move(indices));
    }
    if (fits) {
      // The header announces 256 colours, so unused entries are filled with zeros to keep the
      // table at its full length.
      result.palette.resize(256);
      return result;
    }
  }
  return {};
}

// Packs variable-length codes least significant bit first into sub-blocks.
class CodeWriter {
 public:
  explicit CodeWriter(QByteArray &out) : out(out) {}
  // Fewer than 8 bits remain between calls, so a 12-bit code fits the buffer easily. Writing 256
  // and then 5 in 9 bits each emits 0x00 and 0x0b and leaves two bits waiting.
  void write(int code, int bits) {
    buffer |= uint32_t(code) << count;
    count += bits;
    while (count >= 8) {
      pushByte(uint8_t(buffer & 0xff));
      buffer >>= 8;
      count -= 8;
    }
  }
  // Must be called once after the last code: it pads the remaining bits with zeros to a byte, and
  // the empty block at the end closes the image data.
  void finish() {
    if (count > 0) pushByte(uint8_t(buffer & 0xff));
    flushBlock();
    out.append(char(0));
  }

 private:
  void pushByte(uint8_t byte) {
    block.append(char(byte));
    // A sub-block's length is stored in one byte, hence the limit of 255.
    if (block.size() == 255) flushBlock();
  }
  void flushBlock() {
    if (block.isEmpty()) return;
    out.append(char(block.size()));
    out.append(block);
    block.clear();
  }
  QByteArray &out;
  QByteArray block;
  uint32_t buffer = 0;
  int count = 0;
};

// GIF's variable-length LZW over 8-bit indices.
void writeLzw(const std::vector<uint8_t> &indices, QByteArray &out) {
  const int minCodeSize = 8;
  const int clearCode = 1 << minCodeSize;
  const int endCode = clearCode + 1;
  out.append(char(minCodeSize));
  CodeWriter writer(out);
  // Holds the code for a known string plus one more index, at prefix * 256 + symbol, or -1 when
  // that string has no code yet.
  std::vector<int> table(size_t(1 << kMaxLzwBits) * 256, -1);
  int codeSize = minCodeSize + 1;
  int nextCode = endCode + 1;
  auto reset = [&] {
    std::fill(table.begin(), table.end(), -1);
    codeSize = minCodeSize + 1;
    nextCode = endCode + 1;
  };
  writer.write(clearCode, codeSize);
  int prefix = indices.front();
  for (size_t i = 1; i < indices.size(); ++i) {
    const int symbol = indices[i];
    int &entry = table[size_t(prefix) * 256 + size_t(symbol)];
    if (entry >= 0) {
      prefix = entry;
      continue;
    }
    writer.write(prefix, codeSize);
    entry = nextCode;
    // The decoder reads wider codes once the code just added needs them.
    if (nextCode == (1 << codeSize) && codeSize < kMaxLzwBits) ++codeSize;
    // Once code 4095 is assigned the table is full. The clear code goes out at the old width,
    // before reset() returns to 9 bits. The pending symbol is a plain index, so it stays valid as
    // the next prefix.
    if (++nextCode == (1 << kMaxLzwBits)) {
      writer.write(clearCode, codeSize);
      reset();
    }
    prefix = symbol;
  }
  // The string matched last has not been written yet; for a single pixel it is the only one.
  writer.write(prefix, codeSize);
  writer.write(endCode, codeSize);
  writer.finish();
}

// GIF stores 16-bit numbers low byte first: 300 becomes 0x2c, 0x01. Higher bits are dropped.
void appendWord(QByteArray &out, int value) {
  out.append(char(value & 0xff));
  out.append(char((value >> 8) & 0xff));
}

}  // namespace

GifWriter::GifWriter(QColor matte, int delayMs) : matte(matte), delayMs(delayMs) {}

QByteArray GifWriter::encode(const QVector<QImage> &frames) const {
  if (frames.isEmpty()) return {};
  const QSize size = frames.first().size();
  for (const QImage &frame : frames)
    if (frame.size() != size || size.isEmpty()) return {};
  const IndexedFrames indexed = indexFrames(flattenOnMatte(frames, matte));
  if (indexed.frames.empty()) return {};

  QByteArray out("GIF89a");
  appendWord(out, size.width());
  appendWord(out, size.height());
  out.append(char(0xf7));  // global colour table of 256 entries
  out.append(char(kTransparentIndex));
  out.append(char(0));
  for (QRgb colour : indexed.palette) {
    out.append(char(qRed(colour)));
    out.append(char(qGreen(colour)));
    out.append(char(qBlue(colour)));
  }
  // The length is given explicitly because the literal holds binary bytes. The zero word that
  // follows is the repeat count, where 0 means endless.
  out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);  // loop for ever
  appendWord(out, 0);
  out.append(char(0));
  for (const std::vector<uint8_t> &frame : indexed.frames) {
    out.append("\x21\xf9\x04", 3);
    // Without the clearing, the previous frame would show through the transparent pixels of the
    // next one.
    out.append(char(0x09));  // restore to background after the frame; transparency on
    // GIF counts delays in hundredths of a second, so the milliseconds are rounded: 84 gives 8 and
    // 85 gives 9.
    appendWord(out, (delayMs + 5) / 10);
    out.append(char(kTransparentIndex));
    out.append(char(0));
    out.append(char(0x2c));
    appendWord(out, 0);
    appendWord(out, 0);
    appendWord(out, size.width());
    appendWord(out, size.height());
    // No flags: the frame uses the global palette and its rows are not interlaced.
    out.append(char(0));
    writeLzw(frame, out);
  }
  out.append(char(0x3b));
  return out;
}
