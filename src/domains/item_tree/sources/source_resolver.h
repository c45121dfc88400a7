#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "domains/item_tree/human/resolve_by_description.h"

namespace Gtob::Backup {

/// Finds the items that a user names, in one browsing session. Each call waits for its end, throws
/// Common::Error, and returns how many items the consumer has got. The consumer runs on a worker
/// thread, and what it throws may be lost: commands use their target's ItemProvider instead.
class SourceResolver {
public:
  explicit SourceResolver(Gxt::Hierarchy hierarchy) : Tree(std::move(hierarchy)) {}

  /// At most one item, unless every match is asked for; see Human::StartResolveItemByDescription.
  std::uint64_t Resolve(const Human::ItemDescription& description, const Por::SharedUnit& context,
                        const Gxt::ItemConsumer& consumer,
                        Human::Matches matches = Human::Matches::First) const;

  /// See Gxt::FindItemsByType.
  std::uint64_t FindItemsByType(std::string_view type, const Por::SharedUnit& context,
                                const Gxt::ItemConsumer& consumer) const;

private:
  const Gxt::Hierarchy Tree;
};

/// Reads the root and the types of the service's tree. The office must outlive the resolver. Throws
/// Common::Error.
SourceResolver CreateSourceResolver(const Common::Guid& browsingSession, Dml::PostOffice& office);

/// Resolves each name in turn, and throws the first failure. One that finds nothing is passed over.
/// `shown` gives what the line shows of the name at each place, which its search quotes.
void ResolveNames(const std::vector<std::u16string>& names,
                  const std::function<Common::ShownValue(std::size_t index)>& shown,
                  std::u16string_view protocol, const Por::SharedUnit& context,
                  const SourceResolver& resolver, const Gxt::ItemConsumer& consumer);

}  // namespace Gtob::Backup
