#pragma once

#include "platform/ipc/connection/endpoint.h"
#include "platform/ipc/wire/bytes.h"

namespace Ipc {

/// Trust on first contact. The SHA-256 hash of each endpoint's certificate is kept in the user's
/// configuration folder, in the file hash_cache/<name>_<port>: under the address that the
/// connection reached (`address`, as GetPeerAddress gives it), and also under the endpoint's name
/// when that is a name rather than an address. So "127.1", "localhost" and "127.0.0.1" share one
/// pin, and a name that comes to lead elsewhere still has to show its old certificate.
///
/// Remembers the certificate where it is new, and everywhere when `renew` is set. Otherwise throws
/// Code::CertificateChanged unless it is the remembered one under both. A hash that cannot be read
/// or kept throws Code::HashCacheFailed: without it, every contact would be a first one.
void CheckHashCache(const Endpoint& endpoint, const std::string& address, ByteView certificate,
                    bool renew);

/// Whether a certificate other than `certificate` is remembered under the endpoint as it is
/// written, where CheckHashCache keeps it. It contacts nothing and writes nothing. A hash that
/// cannot be read throws Code::HashCacheFailed.
bool IsOtherCertificateRemembered(const Endpoint& endpoint, ByteView certificate);

}  // namespace Ipc
