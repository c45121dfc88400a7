#pragma once

#include <vector>

#include "base/common/error.h"

namespace Testing {

using Codes = std::vector<Common::ErrorCode>;

/// The codes along an error's chain, outermost first; none for success.
inline Codes CodesOf(Common::Error error) {
  Codes codes;
  for (; error; error = error.GetNested())
    codes.push_back(error.GetCode());
  return codes;
}

}  // namespace Testing
