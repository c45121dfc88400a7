#pragma once

#include "platform/ipc/connection/endpoint.h"
#include "platform/ipc/wire/bytes.h"

namespace Ipc {

/// Trust on first contact. The SHA-256 hash of each endpoint's certificate is kept in the user's
/// configuration folder, in the file hash_cache/<name>_<port>.
///
/// Remembers the certificate of an endpoint that is new, or when `renew` is set. Otherwise throws
/// Code::CertificateChanged unless it is the remembered one. A hash that cannot be read or kept
/// throws Code::HashCacheFailed: without it, every contact would be a first one.
void CheckHashCache(const Endpoint& endpoint, ByteView certificate, bool renew);

}  // namespace Ipc
