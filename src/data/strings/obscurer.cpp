#include "data/strings/obscurer.h"

// OpenSSL 3 deprecates these calls, but their EVP form needs the legacy provider, and cuts our key
// to 16 bytes unless told otherwise.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <algorithm>
#include <array>

#include <openssl/blowfish.h>

#include "base/common/base64.h"
#include "base/common/little_endian.h"
#include "base/common/text_conversion.h"
#include "data/strings/obscurer_settings.h"

namespace Serialization {
namespace {

std::vector<std::uint8_t> RunCipher(std::span<const std::uint8_t> input, int direction) {
  if (input.empty())
    return {};

  // The key includes its terminating NUL; its first characters are the initialisation vector.
  const std::string key = ReadObscurerKey();
  BF_KEY schedule;
  BF_set_key(&schedule, static_cast<int>(key.size() + 1),
             reinterpret_cast<const unsigned char*>(key.c_str()));
  std::array<unsigned char, BF_BLOCK> feedback;
  std::copy_n(key.begin(), feedback.size(), feedback.begin());

  std::vector<std::uint8_t> output(input.size());
  int position = 0;
  BF_cfb64_encrypt(input.data(), output.data(), static_cast<long>(input.size()), &schedule,
                   feedback.data(), &position, direction);
  return output;
}

}  // namespace

std::u16string Obscure(std::u16string_view text) {
  const std::u16string marked = Common::Widen(ReadObscurerMarker()).append(text);
  std::vector<std::uint8_t> bytes;
  for (const char16_t unit : marked)
    Common::AppendLittleEndian(bytes, unit);
  return Common::Base64Encode(ObscureBytes(bytes));
}

std::u16string Unobscure(std::u16string_view obscured) {
  const auto enciphered = Common::Base64Decode(Common::Narrow(obscured));
  if (!enciphered || enciphered->size() % sizeof(char16_t) != 0)
    return {};

  const std::vector<std::uint8_t> bytes = UnobscureBytes(*enciphered);
  std::u16string text;
  for (std::size_t unit = ObscurerMarkerLength; unit < bytes.size() / sizeof(char16_t); ++unit)
    text += Common::LoadLittleEndian<char16_t>(&bytes[unit * sizeof(char16_t)]);
  return text;
}

std::vector<std::uint8_t> ObscureBytes(std::span<const std::uint8_t> bytes) {
  return RunCipher(bytes, BF_ENCRYPT);
}

std::vector<std::uint8_t> UnobscureBytes(std::span<const std::uint8_t> bytes) {
  return RunCipher(bytes, BF_DECRYPT);
}

}  // namespace Serialization
