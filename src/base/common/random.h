#pragma once

#include <cstddef>
#include <span>

namespace Common {

/// Fills the buffer from the kernel's random source. Should that fail, it trips an assertion and
/// falls back on a weak generator, so this is for identifiers; keys come from OpenSSL.
void GetRandomBytes(std::span<std::byte> buffer);

}  // namespace Common
