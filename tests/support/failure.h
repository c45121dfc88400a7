#pragma once

#include <string>

#include "tests/support/errors.h"

namespace MigrationManagement {

/// The outermost code and text of what an action throws, to compare with written-out values.
struct Failure {
  Common::ErrorCode Code;
  std::u16string Text;
  bool operator==(const Failure&) const = default;
};

template <typename Action>
Failure FailureOf(Action&& action) {
  const Common::Error error = Testing::ErrorOf(action);
  return {error.GetCode(), std::u16string(error.GetText())};
}

}  // namespace MigrationManagement
