#pragma once

// The sound server's playback filter of the SIP stack keeps what the call
// hands it in a buffer and passes the server only what the server asks for.
// When the server takes less for a while (a device that starts late, a
// sink that wakes seldom, a stalled media thread), the rest stays in that
// buffer, and the sound lags behind the call by as much for the rest of the
// call: its flow control only asks the graph to drop samples, which the
// echo canceller, pacing playback by the microphone, makes up for with
// silence. Here the buffer drops the excess itself, checked over a short
// interval, so a lag it gathers is gone after an interval or two and
// playback keeps to the buffer's bound, which is kept to boundMs(): the
// sound server holds a buffer of its own, and each millisecond here is a
// millisecond more between the far end's voice and the user's ear. This
// sits at mediastreamer2's
// ms_flow_controlled_bufferizer_set_flow_control_interval_ms, which this
// program provides in front of the library's own: the sound server's filters
// set the interval once, when they make their buffer.
//
// Callable from any thread.
namespace PlaybackBacklog {

// The interval over which the least filling of the playback buffer is
// checked; what lies above the buffer's bound over a whole interval is
// dropped at its end.
unsigned checkIntervalMs();

// The most the playback buffer keeps ahead of the sound server, in ms.
unsigned boundMs();

}  // namespace PlaybackBacklog
