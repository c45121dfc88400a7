// The obscurer's key and marker must equal those of the services, so they are settings. Each is
// taken from the environment variable of its name, or else from a line NAME=value in the file
// obscurer.conf of the configuration folder.
#pragma once

#include <cstddef>
#include <string>

#include "base/common/error.h"

namespace Serialization {

/// A setting is missing or malformed. The error names it, and never shows its value.
inline constexpr Common::ErrorCode ObscurerSettingCode = 0x9C0020;

inline constexpr std::size_t ObscurerKeyLength = 16;
inline constexpr std::size_t ObscurerMarkerLength = 11;

/// HALVANE_OBSCURER_KEY: hexadecimal digits, whose case matters. It has no default.
std::string ReadObscurerKey();

/// HALVANE_OBSCURER_MARKER: hexadecimal digits that go in front of every obscured text.
std::string ReadObscurerMarker();

/// Reads both, and throws what a request with an obscured field would meet. A command that may
/// send such a request after one that changes something calls it before it sends anything, so
/// that a missing or malformed setting has changed nothing.
void LoadObscurerSettings();

}  // namespace Serialization
