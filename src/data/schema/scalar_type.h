#pragma once

#include <cstdint>
#include <vector>

#include "data/schema/type.h"

namespace Schema {

using Bytes = std::vector<std::uint8_t>;

/// How a value of one operation travels.
enum class Travel { AsItIs, Enciphered };

/// A type that a serializer writes in one operation. That of an integer also serves the
/// enumerations that travel as it. An enciphered one is a text or bytes.
template <typename T, Travel How>
class OneValueType final : public Type {
public:
  void Write(Serialization::Serializer& out, const Serialization::Tag& tag,
             const void* value) const override;
  void Read(Serialization::Deserializer& in, const Serialization::Tag& tag,
            void* value) const override;
};

template <typename T>
using ScalarType = OneValueType<T, Travel::AsItIs>;

template <typename T>
using ObscuredType = OneValueType<T, Travel::Enciphered>;

template <typename T>
inline constexpr ScalarType<T> Scalar{};

template <typename T>
inline constexpr ObscuredType<T> Obscured{};

}  // namespace Schema
