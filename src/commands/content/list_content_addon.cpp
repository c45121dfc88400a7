#include "commands/content/list_content_addon.h"

namespace CommandLine {

namespace {

constexpr std::uint32_t ListContentAddonId = 1;

}  // namespace

std::unique_ptr<ContentPrinter> ContentViewStrategyBase::GetContentPrinter(
    ArchiveType kind, const ArchiveInformation::TextMap& attributes, ItemProvider& items,
    std::u16string_view contentType, const Por::SharedUnit& context) const {
  if (!Accepts(kind, attributes, contentType))
    return nullptr;
  return GetSpecificContentPrinter(items, contentType, context);
}

ListContentAddonBase::ListContentAddonBase(std::string_view name)
  : AddonImpl(name, ListContentAddonId) {
  // The cast that the compiler makes: a start reads no type information for it.
  RegisterInterface(typeid(ListContentAddon*).name(), static_cast<ListContentAddon*>(this));
}

std::vector<std::unique_ptr<ContentViewStrategy>> CreateViewStrategies(
    const Core::AddonSource& addons, OptionSource& options, ViewFactory& views) {
  std::vector<std::unique_ptr<ContentViewStrategy>> strategies;
  for (const ListContentAddon* addon : addons.GetAll<ListContentAddon>()) {
    if (auto strategy = addon->GetContentViewStrategy(options, views))
      strategies.push_back(std::move(strategy));
  }
  return strategies;
}

}  // namespace CommandLine
