// Errors that tell what an operation threw. Each names the operation and is placed at the caller.

#pragma once

#include <exception>
#include <string_view>

#include "base/common/error.h"

namespace Async {

/// `Code::Exception`, with `thrown` nested.
Common::Error DescribeException(std::u16string_view operation, const Common::Error& thrown,
                                Common::ErrorLocation location = Common::ErrorLocation::Here());

Common::Error DescribeStdException(std::u16string_view operation, const std::exception& thrown,
                                   Common::ErrorLocation location = Common::ErrorLocation::Here());

Common::Error DescribeUnknownException(
    std::u16string_view operation, Common::ErrorLocation location = Common::ErrorLocation::Here());

}  // namespace Async
