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
// placed at the public bctoolbox functions that connect, size and free a
// DTLS context (bctbx_ssl_set_io_callbacks, bctbx_ssl_set_mtu,
// bctbx_ssl_context_free), which this program provides in front of the
// library's own.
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
// buffer as one datagram when it is not whole records. A failed datagram
// does not stop the others. Returns length when at least one datagram left,
// else the error of the first send.
int sendRecordsAsDatagrams(SendFunction send, void *data, const unsigned char *buffer, size_t length);

// True once the stack's DTLS contexts send through the filter (also keeps
// the filter linked into every program that uses the SIP stack).
bool isActive();

// DTLS contexts that currently send through the filter.
int activeContexts();

}  // namespace DtlsDatagramFilter
