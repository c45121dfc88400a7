#pragma once

#include "platform/ipc/connection/endpoint.h"
#include "platform/ipc/wire/bytes.h"

namespace Ipc {

/// Trust on first contact. The SHA-256 hash of each endpoint's certificate is kept in the user's
/// configuration folder, in the file hash_cache/<name>_<port>: under the address that the
/// connection reached (`address`, as GetPeerAddress gives it), and also under the endpoint's name
/// when that is a name rather than an address. The address is keyed in one form, an IPv4 address
/// reached through IPv6 ("::ffff:127.0.0.1") as the IPv4 address. So "127.1", "localhost",
/// "[::ffff:7f00:1]" and "127.0.0.1" share one pin, and a name that comes to lead elsewhere still
/// has to show its old certificate. A pin that older versions kept under the IPv6 form of an IPv4
/// address counts as well.
///
/// Remembers the certificate where it is new, and everywhere when `renew` is set. Otherwise throws
/// Code::CertificateChanged unless it is the remembered one under all. A hash that cannot be read
/// or kept throws Code::HashCacheFailed: without it, every contact would be a first one. A pin
/// that is a folder, or a link to nothing, is such a hash.
void CheckHashCache(const Endpoint& endpoint, const std::string& address, ByteView certificate,
                    bool renew);

/// Whether a certificate other than `certificate` is remembered under the endpoint as it is
/// written, where CheckHashCache keeps it. It contacts nothing and writes nothing. A hash that
/// cannot be read throws Code::HashCacheFailed.
bool IsOtherCertificateRemembered(const Endpoint& endpoint, ByteView certificate);

}  // namespace Ipc
