#pragma once

#include <cstring>
#include <tuple>

#include "data/schema/schema.h"

namespace Testing {

template <typename T>
const T* As(const Schema::Type& type) {
  return dynamic_cast<const T*>(&type);
}

/// If `type` describes a scalar, calls `use` with the value as its own C++ type, and returns true.
/// An enumeration is handed over as its number.
template <typename Function>
bool VisitScalar(const Schema::Type& type, void* value, Function&& use) {
  using Scalars = std::tuple<bool, std::uint8_t, std::uint16_t, std::int16_t, std::uint32_t,
                             std::int32_t, std::uint64_t, std::int64_t, double, Common::Guid,
                             Common::Error, std::u16string, std::string, Schema::Bytes>;
  const Schema::Type* plain = &type;
  if (plain == &Schema::Obscured<std::u16string>)
    plain = &Schema::Scalar<std::u16string>;
  if (plain == &Schema::Obscured<Schema::Bytes>)
    plain = &Schema::Scalar<Schema::Bytes>;

  const auto visit = [&]<typename T>(const T&) {
    if (plain != &Schema::Scalar<T>)
      return false;
    if constexpr (std::is_integral_v<T>) {
      T copy;
      std::memcpy(&copy, value, sizeof copy);
      use(copy);
      std::memcpy(value, &copy, sizeof copy);
    } else {
      use(*static_cast<T*>(value));
    }
    return true;
  };
  return std::apply([&](const auto&... each) { return (visit(each) || ...); }, Scalars());
}

}  // namespace Testing
