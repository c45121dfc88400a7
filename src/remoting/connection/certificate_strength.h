#pragma once

#include <string_view>

struct x509_st;

namespace Ipc {

/// Keys of at least MinSecurityBits bits of security, and no signature with a weaker digest, such
/// as MD5 or SHA-1: what OpenSSL calls security level 2. Pinning a certificate that could be forged
/// would protect nothing.
inline constexpr int MinSecurityBits = 112;

/// Throws Code::WeakCertificate, with the reason, for a certificate that falls short of that. The
/// self-signed certificate that a host shows at first contact is held to it as well.
void RequireStrongCertificate(std::string_view host, const x509_st& certificate);

}  // namespace Ipc
