/*
 * Runs a mediastreamer2 graph on a capture device and turns its volume reading into a level. start
 * builds and links the graph and attaches the ticker last; level and setGain then talk to the
 * volume filter. The members record how far start came, and the destructor undoes just that much.
 */
#include "audio/microphonelevelmeter.h"

#include <mediastreamer2/allfilters.h>
#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/mssndcard.h>
#include <mediastreamer2/msticker.h>
#include <mediastreamer2/msvolume.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMeterSampleRate = 16000;
// The stream's own noise floor lies just below this; it reads as level 0.
constexpr double kSilenceDecibels = -40.0;
}

unsigned levelFromDecibels(double decibels) {
  // Example: -20 dB gives (-20 + 40) / 40 = 0.5, and 127.5 rounds to 128.
  const double share = std::clamp((decibels - kSilenceDecibels) / -kSilenceDecibels, 0.0, 1.0);
  return static_cast<unsigned>(std::lround(255.0 * share));
}

unsigned levelFromAmplitude(double rms) {
  // Zero is caught first because its logarithm is minus infinity.
  return rms <= 0 ? 0 : levelFromDecibels(20.0 * std::log10(rms / 32767.0));
}

MicrophoneLevelMeter::~MicrophoneLevelMeter() {
  if (m_ticker) {
    // The ticker's thread must let go of the graph before its filters are unlinked and destroyed.
    ms_ticker_detach(m_ticker, m_reader);
    ms_ticker_destroy(m_ticker);
  }
  if (m_volumeLinked) ms_filter_unlink(m_reader, 0, m_volume, 0);
  if (m_sinkLinked) ms_filter_unlink(m_volume, 0, m_sink, 0);
  for (MSFilter *filter : {m_reader, m_volume, m_sink})
    if (filter) ms_filter_destroy(filter);
}

MicrophoneLevelMeter::Start MicrophoneLevelMeter::start(MSFactory *factory, const QString &cardId, int &status) {
  status = -1;
  MSSndCard *card = ms_snd_card_manager_get_card(ms_factory_get_snd_card_manager(factory),
                                                 cardId.toUtf8().constData());
  if (!card) return Start::NotCreated;
  m_reader = ms_snd_card_create_reader(card);
  m_volume = ms_factory_create_filter(factory, MS_VOLUME_ID);
  m_sink = ms_factory_create_filter(factory, MS_VOID_SINK_ID);
  // Filters already made stay in the members for the destructor to free.
  if (!m_reader || !m_volume || !m_sink) return Start::NotCreated;
  int rate = kMeterSampleRate;
  int channels = 1;
  ms_filter_call_method(m_reader, MS_FILTER_SET_SAMPLE_RATE, &rate);
  ms_filter_call_method(m_reader, MS_FILTER_SET_NCHANNELS, &channels);
  // The card may not take the requested rate, so the rate it really runs at is read back for the
  // volume filter.
  ms_filter_call_method(m_reader, MS_FILTER_GET_SAMPLE_RATE, &rate);
  ms_filter_call_method(m_volume, MS_FILTER_SET_SAMPLE_RATE, &rate);
  ms_filter_call_method(m_volume, MS_FILTER_SET_NCHANNELS, &channels);
  if ((status = ms_filter_link(m_reader, 0, m_volume, 0)) != 0) return Start::NotConnected;
  m_volumeLinked = true;
  if ((status = ms_filter_link(m_volume, 0, m_sink, 0)) != 0) return Start::NotConnected;
  m_sinkLinked = true;
  m_ticker = ms_ticker_new();
  ms_ticker_set_name(m_ticker, "Microphone level");
  if ((status = ms_ticker_attach(m_ticker, m_reader)) != 0) {
    ms_ticker_destroy(m_ticker);
    // Null again, so the destructor does not detach a reader that was never attached and level
    // answers -1.
    m_ticker = nullptr;
    return Start::NotConnected;
  }
  return Start::Started;
}

int MicrophoneLevelMeter::level() const {
  if (!m_ticker) return -1;
  float decibels = 0;  // of the last frames, relative to full scale
  if (ms_filter_call_method(m_volume, MS_VOLUME_GET, &decibels) != 0) return -1;
  return static_cast<int>(levelFromDecibels(decibels));
}

void MicrophoneLevelMeter::setGain(float gain) {
  if (m_volume) ms_filter_call_method(m_volume, MS_VOLUME_SET_GAIN, &gain);
}
