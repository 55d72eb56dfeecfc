// Writes a picture of one colour as an uncompressed 24-bit BMP file.
//   plixsolidbitmap <output.bmp> <width> <height> <RRGGBB>
// The program's plain desktop background while sharing is made this way at
// build time.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

void putLittleEndian(std::vector<unsigned char> &out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::vector<unsigned char> solidBitmap(int width, int height, uint32_t rgb) {
  constexpr uint32_t kHeaderSize = 14 + 40;
  const uint32_t rowSize = (uint32_t(width) * 3 + 3) & ~3u;  // rows are padded to 4 bytes
  const uint32_t pixelSize = rowSize * uint32_t(height);
  std::vector<unsigned char> out;
  out.reserve(kHeaderSize + pixelSize);
  out.push_back('B');
  out.push_back('M');
  putLittleEndian(out, kHeaderSize + pixelSize, 4);
  putLittleEndian(out, 0, 4);  // reserved
  putLittleEndian(out, kHeaderSize, 4);
  putLittleEndian(out, 40, 4);  // information header size
  putLittleEndian(out, uint32_t(width), 4);
  putLittleEndian(out, uint32_t(height), 4);  // positive: rows stored bottom-up
  putLittleEndian(out, 1, 2);                 // planes
  putLittleEndian(out, 24, 2);                // bits per pixel
  putLittleEndian(out, 0, 4);                 // no compression
  putLittleEndian(out, pixelSize, 4);
  putLittleEndian(out, 2835, 4);  // 72 dots per inch, in dots per metre
  putLittleEndian(out, 2835, 4);
  putLittleEndian(out, 0, 4);  // no palette
  putLittleEndian(out, 0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      out.push_back(static_cast<unsigned char>(rgb));        // blue
      out.push_back(static_cast<unsigned char>(rgb >> 8));   // green
      out.push_back(static_cast<unsigned char>(rgb >> 16));  // red
    }
    for (uint32_t pad = uint32_t(width) * 3; pad < rowSize; ++pad) out.push_back(0);
  }
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: plixsolidbitmap <output.bmp> <width> <height> <RRGGBB>\n");
    return 2;
  }
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  char *end = nullptr;
  const unsigned long rgb = std::strtoul(argv[4], &end, 16);
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || *end != '\0' || rgb > 0xffffff) {
    std::fprintf(stderr, "plixsolidbitmap: invalid size or colour\n");
    return 2;
  }
  const std::vector<unsigned char> bitmap = solidBitmap(width, height, uint32_t(rgb));
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char *>(bitmap.data()), std::streamsize(bitmap.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "plixsolidbitmap: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
