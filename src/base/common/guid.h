#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Common {

/// Sixteen bytes that identify a machine, a plan, an archive or a command. All zero by default.
struct Guid {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::array<std::uint8_t, 8> Data4{};

  constexpr bool IsNull() const { return *this == Guid{}; }
  auto operator<=>(const Guid&) const = default;
};

/// A GUID constant: `constexpr Guid Id = MakeGuid("316E1DFB-0850-4BF9-91EB-6B80D368C870");`.
/// Any other form does not compile.
consteval Guid MakeGuid(const char (&text)[37]) {
  const auto hex = [&](int first, int digits) {
    std::uint32_t value = 0;
    for (const char c : std::string_view(text + first, digits)) {
      const std::size_t digit = std::string_view("0123456789ABCDEFabcdef").find(c);
      if (digit == std::string_view::npos)
        throw "not a GUID";
      value = value * 16 + static_cast<std::uint32_t>(digit < 16 ? digit : digit - 6);
    }
    return value;
  };
  Guid guid{hex(0, 8), static_cast<std::uint16_t>(hex(9, 4)),
            static_cast<std::uint16_t>(hex(14, 4))};
  for (int i = 0; i < 8; ++i)
    guid.Data4[i] = hex((i < 2 ? 19 : 20) + 2 * i, 2);
  return guid;
}

/// A random (version 4) GUID.
Guid CreateGuid();

/// 36 characters, upper case, without braces.
std::string GuidToString(const Guid& guid);
std::u16string GuidToText(const Guid& guid);

/// Reads the form above in either case. It is as lenient as sscanf: groups may be short, and what
/// follows the last one is ignored. Braces are not accepted.
std::optional<Guid> GuidFromString(std::string_view text);
std::optional<Guid> GuidFromString(std::u16string_view text);

/// Whether the text is exactly a GUID, bare or in braces, with '-' or a blank between the groups.
bool IsGuidText(std::string_view text);

/// The GUID of a text that IsGuidText takes, in either case, read without a copy of the text;
/// nothing for any other text.
std::optional<Guid> ReadGuidText(std::u16string_view text);

}  // namespace Common
