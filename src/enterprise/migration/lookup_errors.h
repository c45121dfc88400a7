#pragma once

#include <list>
#include <string_view>
#include <vector>

#include "core/common/error.h"
#include "core/common/messages.h"
#include "enterprise/migration/instance_browser.h"

// What a lookup of something that the user named says when it finds nothing, or more than one.
// Both are Code::InvalidArgument, and name what was asked as it was typed.

namespace CommandLine {

/// "Failed to resolve <kind> '<name>'."
Common::Error NotResolvedError(Common::MessageId kind, std::u16string_view name,
                               Common::ErrorLocation where = Common::ErrorLocation::Here());
/// "'<name>' names more than one <kind>: <ids>.", the ids in their order.
Common::Error AmbiguousError(Common::MessageId kind, std::u16string_view name,
                             const std::vector<std::u16string>& ids,
                             Common::ErrorLocation where = Common::ErrorLocation::Here());

/// The ids of the instances, in their order.
std::vector<std::u16string> IdsOf(const std::list<Instance>& instances);

/// The one instance that was found for the name; none or several throw the errors above.
Instance TheOneFound(std::list<Instance> found, Common::MessageId kind, std::u16string_view name,
                     Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace CommandLine
