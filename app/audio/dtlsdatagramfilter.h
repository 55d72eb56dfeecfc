#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The datagram filter of the call's DTLS-SRTP handshake. The stack's DTLS
// layer (mbedTLS through bctoolbox) hands its send callback whole flights
// in which several records may be packed into one buffer. The filter sits
// between the DTLS layer and that callback: it sends each record as a
// datagram of its own, in order, so that no datagram carries more than one
// record, and it keeps the context's datagrams within 1350 bytes. It is
// placed at the public bctoolbox functions that set up, connect, size and
// free a context (bctbx_ssl_config_defaults, bctbx_ssl_config_set_transport,
// bctbx_ssl_config_free, bctbx_ssl_context_setup, bctbx_ssl_set_io_callbacks,
// bctbx_ssl_set_mtu, bctbx_ssl_session_reset, bctbx_ssl_context_free), which
// this program provides in front of the library's own. Only contexts set up
// for datagrams are filtered: the SIP TLS stream's records leave exactly as
// the layer sends them.
//
// A context is set up once with a configuration until its session is reset:
// the call's DTLS start may run on the media thread and on the protocol
// thread at once, and a second setup in the middle of the handshake would
// begin it again half-way (logged once per context, and the handshake goes
// on).
//
// A bridge may start the handshake before its answer to the call has
// arrived; the answer of our DTLS layer then finds no path to the bridge
// yet. Until a context's first datagram has left, the filter keeps what
// cannot leave (and lets the layer go on with its flight, as after a
// datagram lost on the way) so that the call can send it again once it
// knows the bridge's media address, instead of the handshake waiting for the
// bridge to repeat itself.
//
// The send path runs on the stack's media threads; the filter keeps one
// small record per DTLS context, made when the context gets its callbacks
// and freed with the context.
namespace DtlsDatagramFilter {

using SendFunction = int (*)(void *data, const unsigned char *buffer, size_t length);

// Offset and length of each whole DTLS record in buffer (a 13-byte header
// with the record length in its last two bytes, then the body). Empty when
// the buffer is not a sequence of whole records.
std::vector<std::pair<size_t, size_t>> recordBoundaries(const unsigned char *buffer, size_t length);

// Sends every record of buffer as its own datagram through send, or the
// buffer as one datagram when it is not whole records. Stops at the first
// record that fails or leaves in part, and returns the bytes really sent
// (the DTLS layer sends the rest again), or the error when nothing left.
int sendRecordsAsDatagrams(SendFunction send, void *data, const unsigned char *buffer, size_t length);

// True once the stack's DTLS contexts send through the filter (also keeps
// the filter linked into every program that uses the SIP stack).
bool isActive();

// DTLS contexts that currently send through the filter (never a stream).
int activeContexts();

// Sends again, in order, the DTLS datagrams that found no path, and forgets
// them; returns how many sends left. Any thread (the filter's lock is held
// while sending).
int sendHeldDatagrams();

}  // namespace DtlsDatagramFilter
