#pragma once

#include <string>

#include "base/common/error.h"

namespace Async {

/// Says what a job does and where it is defined. The error of a failed step is made from it.
struct WorkDescription {
  std::u16string Text;
  Common::ErrorLocation Location;
};

/// A description placed at the caller.
WorkDescription DescribeWork(std::u16string_view text = u"Undefined job",
                             Common::ErrorLocation location = Common::ErrorLocation::Here());

}  // namespace Async
