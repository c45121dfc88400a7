/*
 * Runs searches over a service's tree and counts what they deliver. Both methods of the resolver
 * wrap the caller's consumer in CountingConsumer, and turn a failed result into an exception
 * before the count is returned. ResolveNames repeats Resolve over a list, with one consumer for
 * all the names.
 */
#include "domains/item_tree/sources/source_resolver.h"

#include "domains/item_tree/common/items_by_type.h"
#include "domains/item_tree/common/query_patterns.h"

namespace Gtob::Backup {

namespace {

// Both arguments are captured by reference, so the wrapper may run only while they live; the
// callers wait for the search to end before `count` leaves scope.
Gxt::ItemConsumer CountingConsumer(const Gxt::ItemConsumer& consumer, std::uint64_t& count) {
  return [&](Gxt::Item item) {
    // Counted before the call, so an item on which the consumer throws counts too.
    ++count;
    return consumer(std::move(item));
  };
}

}  // namespace

std::uint64_t SourceResolver::Resolve(const Human::ItemDescription& description,
                                      const Por::SharedUnit& context,
                                      const Gxt::ItemConsumer& consumer,
                                      Human::Matches matches) const {
  std::uint64_t count = 0;
  Human::ResolveItemByDescription(Tree, description, context, CountingConsumer(consumer, count),
                                  matches)
      .ThrowIfFailed();
  return count;
}

std::uint64_t SourceResolver::FindItemsByType(std::string_view type, const Por::SharedUnit& context,
                                              const Gxt::ItemConsumer& consumer) const {
  std::uint64_t count = 0;
  Gxt::FindItemsByTypeSync(Tree, type, context, CountingConsumer(consumer, count)).ThrowIfFailed();
  return count;
}

SourceResolver CreateSourceResolver(const Common::Guid& browsingSession, Dml::PostOffice& office) {
  return SourceResolver(Gxt::CreateHierarchy(Gxt::VirtualRootSpec(), browsingSession, office));
}

void ResolveNames(const std::vector<std::u16string>& names,
                  const std::function<Common::ShownValue(std::size_t index)>& shown,
                  std::u16string_view protocol, const Por::SharedUnit& context,
                  const SourceResolver& resolver, const Gxt::ItemConsumer& consumer) {
  // A failure leaves the later names unresolved, but the consumer has already got the items of the
  // earlier ones.
  for (std::size_t index = 0; index < names.size(); ++index)
    resolver.Resolve({std::u16string(protocol), {Common::TypedText(names[index]), shown(index)}},
                     context, consumer);
}

}  // namespace Gtob::Backup
