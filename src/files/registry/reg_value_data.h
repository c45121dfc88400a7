#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Common {

using TString = std::u16string;
/// Stored as lines: an empty last string is lost, and an empty list reads as one empty string.
using TMultiString = std::vector<std::u16string>;
using Tdword = std::uint32_t;
using Tqword = std::uint64_t;
using TBinaryValue = std::vector<std::uint8_t>;

struct TTypedBinaryValue {
  std::uint32_t Type = 0;
  TBinaryValue Data;

  bool operator==(const TTypedBinaryValue&) const = default;
};

/// What a registry value holds.
using RegValueData =
    std::variant<TString, TMultiString, Tdword, Tqword, TBinaryValue, TTypedBinaryValue>;

}  // namespace Common
