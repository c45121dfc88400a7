#pragma once

#include <cstdint>
#include <string_view>

// The seventeen kinds of value that a unit can hold.

namespace Por {

/// The numbers are stored in blobs and order units of different kinds: they never change.
enum class ValueKind : std::uint8_t {
  Nil,
  Bool,
  UInt8,
  Int8,
  UInt16,
  Int16,
  UInt32,
  Int32,
  UInt64,
  Int64,
  Double,
  Blob,
  Guid,
  String,
  Error,
  Array,
  Composite,
};

inline constexpr std::size_t ValueKindCount = static_cast<std::size_t>(ValueKind::Composite) + 1;

/// What messages and packets call the kind: "nil", "boolean", "byte", "sbyte", "word" and so on.
constexpr std::string_view GetKindName(ValueKind kind) {
  constexpr std::string_view Names[ValueKindCount] = {
      "nil",    "boolean", "byte", "sbyte", "word",   "sword", "dword", "sdword",   "qword",
      "sqword", "double",  "blob", "guid",  "string", "error", "array", "composite"};
  return Names[static_cast<std::size_t>(kind)];
}

}  // namespace Por
