// Secrets travel to and from the services only obscured: enciphered with Blowfish in 64-bit
// feedback mode under a key that all sides share. Equal inputs give equal outputs, so this hides a
// secret from a casual look and no more.
//
// The key is a setting (see obscurer_settings.h). Without it these functions throw, except that
// revealing nothing, or enciphering no bytes, needs none. They are safe on any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Serialization {

/// The base64 form of the enciphered marker and text.
std::u16string Obscure(std::u16string_view text);

/// The reverse; empty if `obscured` cannot be an obscured text. The marker is dropped unchecked.
std::u16string Unobscure(std::u16string_view obscured);

/// The cipher alone: the result is as long as the input.
std::vector<std::uint8_t> ObscureBytes(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> UnobscureBytes(std::span<const std::uint8_t> bytes);

}  // namespace Serialization
