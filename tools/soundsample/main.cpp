// Writes the speaker test's sound: 2 s of raw 48000 Hz stereo 16-bit signed
// little-endian samples, a sweep rising from 440 Hz to 880 Hz at half
// scale, faded in and out over 20 ms so it starts and ends without a click.
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {
constexpr int kRate = 48000;
constexpr double kSeconds = 2.0;
constexpr double kLowHz = 440.0;
constexpr double kHighHz = 880.0;
constexpr double kAmplitude = 16384.0;
constexpr double kFadeSeconds = 0.02;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.raw>\n", argv[0]);
    return 2;
  }
  std::FILE *out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const int frames = static_cast<int>(kRate * kSeconds);
  double phase = 0;
  for (int i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    const double frequency = kLowHz + (kHighHz - kLowHz) * t / kSeconds;
    phase += 2 * kPi * frequency / kRate;
    const double fade = std::fmin(1.0, std::fmin(t, kSeconds - t) / kFadeSeconds);
    const auto sample = static_cast<int16_t>(std::lround(kAmplitude * fade * std::sin(phase)));
    const unsigned char bytes[4] = {static_cast<unsigned char>(sample & 0xff),
                                    static_cast<unsigned char>((sample >> 8) & 0xff),
                                    static_cast<unsigned char>(sample & 0xff),
                                    static_cast<unsigned char>((sample >> 8) & 0xff)};
    std::fwrite(bytes, 1, sizeof bytes, out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
