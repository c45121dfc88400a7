#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "enterprise/common/schema/type.h"

namespace Common {
class Error;
class Guid;
}  // namespace Common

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

/// The scalars, numbered from 1 in this order.
template <typename... Types>
struct ScalarList {
  template <typename T>
  static constexpr std::uint8_t NumberOf() {
    std::uint8_t number = 1;
    static_cast<void>(((std::is_same_v<T, Types> || (++number, false)) || ...));
    return number;
  }
  static constexpr std::size_t Count = sizeof...(Types);
};
using Scalars = ScalarList<bool, std::uint8_t, std::uint16_t, std::int16_t, std::uint32_t,
                           std::int32_t, std::uint64_t, std::int64_t, double, Common::Guid,
                           Common::Error, std::u16string, std::string, Bytes>;

/// The type of a value in a generated table. A scalar is named by its number rather than by its
/// address, which the loader would have to fix up at every start.
struct TypeRef {
  const Type* Declared = nullptr;
  /// 0 if Declared is set.
  std::uint8_t Scalar = 0;

  const Type& Get() const { return Declared ? *Declared : ScalarOf(Scalar); }

  static const Type& ScalarOf(std::uint8_t number);
};

template <typename T>
inline constexpr TypeRef ScalarRef{nullptr, Scalars::NumberOf<T>()};

}  // namespace Schema
