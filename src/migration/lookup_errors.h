#pragma once

#include <list>
#include <string_view>
#include <vector>

#include "base/common/error.h"
#include "base/common/messages.h"
#include "base/common/one_answer.h"
#include "domains/item_tree/items/item.h"
#include "migration/instance_browser.h"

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

/// The ids of what was found, in their order: an instance's GUID, an item's local id.
std::vector<std::u16string> IdsOf(const std::list<Instance>& instances);
std::vector<std::u16string> IdsOf(const std::vector<Gtob::Gxt::Item>& items);

/// Code::InstanceAnswerContradicted, listing their paths, when two of the instances carry one id:
/// which of them the id names is the service's secret.
void RefuseTwinInstances(const std::list<Instance>& found);
inline void RefuseTwinInstances(const std::vector<Gtob::Gxt::Item>&) {}

/// How a lookup of a `kind` by `name` reports its outcomes (see one_answer.h): none throws
/// `missing`, two instances of one id RefuseTwinInstances, and several the AmbiguousError that
/// lists their ids. Both are placed at `where`.
inline auto LookupErrors(Common::Error missing, Common::MessageId kind,
                         Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  return Common::AnswerErrors{
      .Missing = [missing = std::move(missing)](std::u16string_view) { return missing; },
      .Ambiguous =
          [kind, where](std::u16string_view name, const auto& found) {
            RefuseTwinInstances(found);
            return AmbiguousError(kind, name, IdsOf(found), where);
          }};
}

/// The one instance or item that was found for the name, a `kind`, decided by TheOne with the
/// errors above.
template <typename Found>
typename Found::value_type TheOneOfKind(
    Found found, Common::Error missing, Common::MessageId kind, std::u16string_view name,
    Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  return Common::TheOne(std::move(found), name, LookupErrors(std::move(missing), kind, where));
}

/// The same, where none throws the NotResolvedError that names what was asked.
Instance TheOneFound(std::list<Instance> found, Common::MessageId kind, std::u16string_view name,
                     Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace CommandLine
