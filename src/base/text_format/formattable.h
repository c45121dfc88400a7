#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/common/error.h"
#include "base/common/guid.h"
#include "base/common/time/date_time.h"

namespace TextFormat {

/// One argument of a message.
using Formattable = std::variant<double, std::int64_t, std::uint64_t, std::u16string,
                                 Common::DateTime, Common::Error, Common::Guid>;

/// Widens a number to the kind that holds it, and copies any UTF-16 text.
template <class T>
Formattable ToFormattable(const T& value) {
  if constexpr (std::is_integral_v<T>)
    return std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>{value};
  else if constexpr (std::is_convertible_v<const T&, std::u16string_view>)
    return std::u16string(value);
  else
    return value;
}

}  // namespace TextFormat
