// What a fuzz target defines, and what it checks with. A finding is a crash, a sanitizer's report,
// a failed SAFE_ASSERT or Require, or an exception that the target lets out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/common/error.h"

/// The entry that libFuzzer and the replay program call.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace Fuzz {

/// Each target defines this. It keeps nothing from one input to the next.
void TestOneInput(std::string_view input);

/// Aborts, naming the promise that is broken.
void Require(bool condition, std::string_view promise);

/// For readers that are meant to fail a SAFE_ASSERT on some inputs, and to cope after it.
void TolerateAssertions();

/// Runs a step that may refuse its input with a Common::Error. Gives its result, if it has one.
template <typename Step>
auto UnlessRefused(Step step) {
  using Result = std::invoke_result_t<Step>;
  try {
    if constexpr (std::is_void_v<Result>)
      step();
    else
      return std::optional<Result>(step());
  } catch (const Common::Error&) {
    if constexpr (!std::is_void_v<Result>)
      return std::optional<Result>();
  }
}

/// The input with whatever stands between "{{" and "}}" put into base64, so that mutations reach
/// the bytes of units and errors inside a packet.
std::string EncodeMarkedBytes(std::string_view input);

inline std::span<const std::uint8_t> AsBytes(std::string_view input) {
  return {reinterpret_cast<const std::uint8_t*>(input.data()), input.size()};
}

}  // namespace Fuzz
