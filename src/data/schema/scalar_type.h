#pragma once

#include <cstdint>
#include <vector>

#include "data/schema/type.h"

namespace Schema {

using Bytes = std::vector<std::uint8_t>;

/// A type that a serializer writes in one operation. That of an integer also serves the
/// enumerations that travel as it.
template <typename T>
class ScalarType final : public Type {
public:
  void Write(Serialization::Serializer& out, const Serialization::Tag& tag,
             const void* value) const override;
  void Read(Serialization::Deserializer& in, const Serialization::Tag& tag,
            void* value) const override;
};

/// A text or bytes that travel enciphered.
template <typename T>
class ObscuredType final : public Type {
public:
  void Write(Serialization::Serializer& out, const Serialization::Tag& tag,
             const void* value) const override;
  void Read(Serialization::Deserializer& in, const Serialization::Tag& tag,
            void* value) const override;
};

template <typename T>
inline constexpr ScalarType<T> Scalar{};

template <typename T>
inline constexpr ObscuredType<T> Obscured{};

}  // namespace Schema
