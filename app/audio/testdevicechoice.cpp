#include "audio/testdevicechoice.h"

#include <pulse/pulseaudio.h>

namespace {

constexpr int kServerWaitIterations = 2000;  // blocking main-loop iterations

struct Query {
  QHash<QString, QString> names;
  bool done = false;
};

void addSink(pa_context *, const pa_sink_info *info, int last, void *data) {
  auto *query = static_cast<Query *>(data);
  if (last) query->done = true;
  else if (info) query->names.insert(QString::fromUtf8(info->description), QString::fromUtf8(info->name));
}

void addSource(pa_context *, const pa_source_info *info, int last, void *data) {
  auto *query = static_cast<Query *>(data);
  if (last) query->done = true;
  else if (info) query->names.insert(QString::fromUtf8(info->description), QString::fromUtf8(info->name));
}

// Runs the main loop until the condition holds or the context fails.
template <typename Condition>
bool iterateUntil(pa_mainloop *loop, pa_context *context, Condition condition) {
  for (int i = 0; i < kServerWaitIterations && !condition(); ++i) {
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) return false;
    if (pa_mainloop_iterate(loop, 1, nullptr) < 0) return false;
  }
  return condition();
}

}  // namespace

QHash<QString, QString> TestDeviceChoice::soundServerNames(QAudio::Mode mode) {
  Query query;
  pa_mainloop *loop = pa_mainloop_new();
  pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "PlixConference device test");
  if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
      iterateUntil(loop, context, [context] { return pa_context_get_state(context) == PA_CONTEXT_READY; })) {
    pa_operation *operation = mode == QAudio::AudioOutput
                                  ? pa_context_get_sink_info_list(context, addSink, &query)
                                  : pa_context_get_source_info_list(context, addSource, &query);
    if (operation) {
      iterateUntil(loop, context, [&query] { return query.done; });
      pa_operation_unref(operation);
    }
    pa_context_disconnect(context);
  }
  if (context) pa_context_unref(context);
  pa_mainloop_free(loop);
  return query.done ? query.names : QHash<QString, QString>();
}

QAudioDeviceInfo TestDeviceChoice::choose(QAudio::Mode mode, const QString &chosenName, const QAudioFormat &format,
                                          bool *found) {
  *found = false;
  // The default device comes from the sound server's plugin, whose one
  // connection to the server is made at its first use and kept for the
  // process. Listing the devices asks the ALSA plugin first, and ALSA's
  // sound-server module opens a dozen short connections for its names: on
  // a busy machine the server's queue of five waiting connections is still
  // full after them, and a plugin that connected only then would have no
  // server for the rest of the run.
  const QAudioDeviceInfo fallback =
      mode == QAudio::AudioOutput ? QAudioDeviceInfo::defaultOutputDevice() : QAudioDeviceInfo::defaultInputDevice();
  const QString serverName = soundServerNames(mode).value(chosenName);
  for (const QAudioDeviceInfo &device : QAudioDeviceInfo::availableDevices(mode)) {
    const QString name = device.deviceName();
    const bool named = !chosenName.isEmpty() && (name == chosenName || (!serverName.isEmpty() && name == serverName));
    if (named && device.isFormatSupported(format)) {
      *found = true;
      return device;
    }
  }
  return fallback;
}
