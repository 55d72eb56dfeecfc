/*
 * Synthesizes a looping pattern of voices and mixes it with a delayed copy of received audio,
 * offered to mediastreamer2 as a sound card. registerCard() hands over the card's description,
 * detect() creates the card from it, and the card creates a reader filter and a writer filter. The
 * writer appends incoming samples to one queue shared by the whole process, and the reader takes
 * them out again while generating its blocks. The queue and its rate are guarded by one mutex.
 */
#include "meetingsound.h"

#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/mssndcard.h>
#include <mediastreamer2/msticker.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

namespace MeetingSound {

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be visible here only.
const char kCardName[] = "Meeting sound";

namespace {

// How late the caller hears themself, and the most of their sound kept.
constexpr double kEchoDelaySeconds = 0.5;
// Must stay above kEchoDelaySeconds: the reader plays echo only while the queue is longer than the
// delay.
constexpr double kHeardLimitSeconds = 2.0;

// One syllable of an attendee: when it starts in the cycle, how long it
// lasts, and the pitch of the voice.
struct Syllable {
  double start;
  double length;
  double pitch;
};

// Three voices taking turns, then a pause; the cycle repeats.
constexpr double kCycleSeconds = 4.0;
// Syllables must not overlap, as attendeesAt() plays the first match. The last one ends at 3.15 s,
// which leaves 0.85 s of silence in the cycle.
constexpr Syllable kSyllables[] = {
    {0.00, 0.22, 180}, {0.30, 0.18, 210}, {0.55, 0.30, 165},  // first attendee
    {1.20, 0.25, 240}, {1.50, 0.20, 260}, {1.80, 0.35, 230},  // second
    {2.60, 0.20, 140}, {2.85, 0.30, 150},                     // third
};
constexpr double kVoiceAmplitude = 7000;

// What the writer received from the call, for the reader to send back.
struct Heard {
  std::mutex lock;
  std::deque<short> samples;
  int rate = 8000;
};

Heard &heard() {
  static Heard instance;
  return instance;
}

// Owned by the reader filter through f->data. The count in produced is also the voices' clock:
// divided by rate, it gives the seconds passed to attendeesAt().
struct ReaderState {
  int rate = 8000;
  bool started = false;
  uint64_t startMs = 0;
  uint64_t produced = 0;
};

// Both filters use this method, but only the reader has data, set in readerInit(). The shared rate
// is updated either way, since writerProcess() sizes its limit from it.
int setRate(MSFilter *f, void *arg) {
  const int rate = *static_cast<int *>(arg);
  if (rate <= 0) return -1;
  if (f->data) static_cast<ReaderState *>(f->data)->rate = rate;
  std::lock_guard<std::mutex> guard(heard().lock);
  heard().rate = rate;
  return 0;
}

int getRate(MSFilter *f, void *arg) {
  if (f->data) {
    *static_cast<int *>(arg) = static_cast<ReaderState *>(f->data)->rate;
  } else {
    std::lock_guard<std::mutex> guard(heard().lock);
    *static_cast<int *>(arg) = heard().rate;
  }
  return 0;
}

// Mono only: the queue and the generated voices hold a single channel, so any other count is
// refused.
int setChannels(MSFilter *, void *arg) { return *static_cast<int *>(arg) == 1 ? 0 : -1; }

int getChannels(MSFilter *, void *arg) {
  *static_cast<int *>(arg) = 1;
  return 0;
}

MSFilterMethod g_methods[] = {{MS_FILTER_SET_SAMPLE_RATE, setRate},
                              {MS_FILTER_GET_SAMPLE_RATE, getRate},
                              {MS_FILTER_SET_NCHANNELS, setChannels},
                              {MS_FILTER_GET_NCHANNELS, getChannels},
                              {0, nullptr}};

// Emptying the queue keeps sound left from an earlier call out of the new one.
void readerInit(MSFilter *f) {
  f->data = new ReaderState();
  std::lock_guard<std::mutex> guard(heard().lock);
  heard().samples.clear();
}

void readerUninit(MSFilter *f) { delete static_cast<ReaderState *>(f->data); }

// The next due samples: the attendees plus the caller's own sound once it
// is kEchoDelaySeconds old. Runs on the media ticker's thread.
void readerProcess(MSFilter *f) {
  auto *state = static_cast<ReaderState *>(f->data);
  if (!state->started) {
    state->started = true;
    state->startMs = f->ticker->time;
  }
  // Counting from the start, not per tick, keeps rounding from adding up. At 11025 Hz, ticks at 0,
  // 10, 20 and 30 ms make 110, 220, 330 and 441 samples due, so the fourth block has 111 samples.
  const uint64_t due = (f->ticker->time - state->startMs + 10) * uint64_t(state->rate) / 1000;
  if (due <= state->produced) return;
  const size_t count = size_t(due - state->produced);
  mblk_t *block = allocb(count * sizeof(short), 0);
  auto *out = reinterpret_cast<short *>(block->b_wptr);
  std::lock_guard<std::mutex> guard(heard().lock);
  std::deque<short> &echo = heard().samples;
  const size_t delay = size_t(kEchoDelaySeconds * state->rate);
  for (size_t i = 0; i < count; ++i) {
    int sample = attendeesAt(double(state->produced + i) / state->rate);
    // The queue's length makes the delay: at 8000 Hz, 4000 samples always stay behind. When the
    // caller's sound stops arriving, the echo pauses at that level.
    if (echo.size() > delay) {
      sample += echo.front();
      echo.pop_front();
    }
    // The voices reach up to 7000, so a loud echo can push the sum past 16 bits; clamping prevents
    // wraparound.
    out[i] = short(std::clamp(sample, -32768, 32767));
  }
  block->b_wptr += count * sizeof(short);
  state->produced = due;
  ms_queue_put(f->outputs[0], block);
}

// Keeps what the call brought for the reader. Runs on the media ticker's thread.
void writerProcess(MSFilter *f) {
  std::lock_guard<std::mutex> guard(heard().lock);
  std::deque<short> &samples = heard().samples;
  while (mblk_t *message = ms_queue_get(f->inputs[0])) {
    for (mblk_t *part = message; part; part = part->b_cont) {
      const auto *begin = reinterpret_cast<const short *>(part->b_rptr);
      samples.insert(samples.end(), begin, begin + (part->b_wptr - part->b_rptr) / sizeof(short));
    }
    freemsg(message);
  }
  const size_t limit = size_t(kHeardLimitSeconds * heard().rate);
  // Drops the oldest samples, so the queue stays bounded even when no reader empties it.
  if (samples.size() > limit) samples.erase(samples.begin(), samples.end() - limit);
}

// Zeroing leaves every callback that isn't set null. The name is kept as a pointer, so it must
// outlive the description.
MSFilterDesc makeFilter(const char *name, int inputs, int outputs) {
  MSFilterDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.id = MS_FILTER_PLUGIN_ID;
  desc.name = name;
  desc.text = "The bridge's meeting sound";
  desc.category = MS_FILTER_OTHER;
  desc.ninputs = inputs;
  desc.noutputs = outputs;
  desc.methods = g_methods;
  return desc;
}

// Static, because filters keep pointing to their description after creation.
MSFilterDesc &readerDesc() {
  static MSFilterDesc desc = [] {
    MSFilterDesc d = makeFilter("PlixMeetingSoundRead", 0, 1);
    d.init = readerInit;
    d.process = readerProcess;
    d.uninit = readerUninit;
    return d;
  }();
  return desc;
}

MSFilterDesc &writerDesc() {
  static MSFilterDesc desc = [] {
    MSFilterDesc d = makeFilter("PlixMeetingSoundWrite", 1, 0);
    d.process = writerProcess;
    return d;
  }();
  return desc;
}

MSFilter *createReader(MSSndCard *card) {
  return ms_factory_create_filter_from_desc(ms_snd_card_get_factory(card), &readerDesc());
}

MSFilter *createWriter(MSSndCard *card) {
  return ms_factory_create_filter_from_desc(ms_snd_card_get_factory(card), &writerDesc());
}

// Declared early because cardDesc() and detect() refer to each other.
void detect(MSSndCardManager *manager);

MSSndCardDesc &cardDesc() {
  static MSSndCardDesc desc = [] {
    MSSndCardDesc d;
    std::memset(&d, 0, sizeof d);
    d.driver_type = "PlixMeeting";
    d.detect = detect;
    d.create_reader = createReader;
    d.create_writer = createWriter;
    return d;
  }();
  return desc;
}

void detect(MSSndCardManager *manager) {
  MSSndCard *card = ms_snd_card_new_with_name(&cardDesc(), kCardName);
  card->capabilities = MS_SND_CARD_CAP_CAPTURE | MS_SND_CARD_CAP_PLAYBACK;
  ms_snd_card_manager_add_card(manager, card);
}

}  // namespace

// At 5.3 s, t is 1.3, which falls in the syllable starting at 1.20: position 0.1, pitch 240. The
// half-sine envelope is zero at both ends of a syllable, which avoids clicks. Dividing by 1.75,
// the sum of the harmonics' weights, keeps the result within kVoiceAmplitude.
short attendeesAt(double seconds) {
  const double t = std::fmod(seconds, kCycleSeconds);
  for (const Syllable &s : kSyllables) {
    if (t < s.start || t >= s.start + s.length) continue;
    const double position = t - s.start;
    const double envelope = std::sin(M_PI * position / s.length);
    const double phase = 2 * M_PI * s.pitch * position;
    // A voiced sound: the pitch with two weaker harmonics.
    const double voice = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
    return short(kVoiceAmplitude * envelope * voice / 1.75);
  }
  return 0;
}

void registerCard(MSFactory *factory) {
  ms_snd_card_manager_register_desc(ms_factory_get_snd_card_manager(factory), &cardDesc());
}

}  // namespace MeetingSound
