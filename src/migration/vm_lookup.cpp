#include "migration/vm_lookup.h"

#include <algorithm>

#include "base/common/guid.h"
#include "domains/item_tree/items/resolution_properties.h"
#include "framework/host_api/item_provider.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "machine_lookups/item_protocols.h"
#include "messages/vm_lookups.h"
#include "migration/instance_parameters.h"
#include "migration/lookup_errors.h"
#include "migration/vm_utilities.h"

namespace CommandLine {
namespace {

/// The GUID of a text that is one; nothing for any other, and for the zero GUID, which no machine
/// has.
std::optional<Common::Guid> MachineGuid(std::u16string_view text) {
  const std::optional<Common::Guid> guid = Common::GuidFromString(text);
  if (!guid || guid->IsNull())
    return std::nullopt;
  return guid;
}

/// A server or a cluster, which the word for a machine may find too (a service lets it, so that a
/// server's own configuration can be backed up): never a machine. Other types are left to the
/// rule, as the client does not know every type that a service gives its machines.
bool IsHost(const Gtob::Gxt::ItemKey& key) {
  return key.GetItemType() == "mms::vm::server" || key.GetItemType() == "mms::vm::cluster";
}

bool Given(const std::optional<std::u16string>& text) {
  return text && !text->empty();
}

}  // namespace

VmNaming VmNaming::Of(const VMOption& option) {
  return {.Id = option.GetVmId(),
          .Name = option.GetVmName(),
          .Config = option.GetVmConfig(),
          .Shown = option.ShowText().GetText()};
}

std::u16string VmNaming::Text() const {
  std::vector<std::u16string> texts;
  for (const auto* text : {&Id, &Name, &Config}) {
    if (*text)
      texts.push_back(**text);
  }
  return Utils::Join(texts);
}

VmEntry DescribeVm(const Gtob::Gxt::Item& item) {
  return {.Id = item.ID.GetLocalID(),
          .Name = item.DisplayedName,
          .ConfigurationPath = item.DisplayedName,
          .OtherNames = Gtob::Human::GetItemAlternativeNames(item),
          .Server = std::nullopt};
}

VmEntry DescribeVm(const Instance& instance) {
  const VirtualMachineView machine(instance);
  const auto text = [](std::optional<std::u16string_view> value) {
    return std::u16string(value.value_or(u""));
  };
  VmEntry entry{.Id = Common::GuidToText(instance.ID),
                .Name = text(machine.Name()),
                .ConfigurationPath = text(machine.Path()),
                .OtherNames = {},
                .Server = std::nullopt};
  if (const std::optional<std::u16string_view> server = machine.Server())
    entry.Server = std::u16string(*server);
  return entry;
}

bool Answers(const VmEntry& machine, const VmNaming& naming) {
  if (Given(naming.Id)) {
    const std::optional<Common::Guid> id = MachineGuid(*naming.Id);
    if (id && MachineGuid(machine.Id) == id)
      return true;
  }
  if (Given(naming.Name) &&
      (machine.Name == *naming.Name || machine.Id == *naming.Name ||
       std::ranges::find(machine.OtherNames, *naming.Name) != machine.OtherNames.end()))
    return true;
  return Given(naming.Config) && machine.ConfigurationPath == *naming.Config;
}

void CollectDistinctItems(RemoteAccess& target, std::u16string_view text,
                          const Common::ShownValue& shown, std::u16string_view protocol,
                          const Por::SharedUnit& context,
                          const std::function<bool(const Gtob::Gxt::Item&)>& keep,
                          std::vector<Gtob::Gxt::Item>& found) {
  target.GetItemProvider()
      .ResolveEveryItem(text, shown, protocol, context,
                        [&](Gtob::Gxt::Item&& item) {
                          const bool known = std::ranges::any_of(found, [&](const auto& held) {
                            return Gtob::Gxt::IsSameItem(held.ID, item.ID);
                          });
                          if (!known && keep(item))
                            found.push_back(std::move(item));
                          return false;
                        })
      .ThrowIfFailed();
}

void RequireGuidId(const VmNaming& naming) {
  if (Given(naming.Id))
    Utils::ToGuid(*naming.Id, Common::ShownValue(naming.Shown));
}

std::vector<Gtob::Gxt::Item> FindVmItems(RemoteAccess& target, const VmNaming& naming) {
  RequireGuidId(naming);
  // An id is its value, in either letter case, as every lookup by id compares it: the tree is
  // asked for it as typed and as GUIDs are written, since it may find a text only as it holds it.
  // Each search quotes a text typed as the naming shows the machine, and a GUID as written.
  const Common::ShownValue shown(naming.Shown);
  std::vector<std::pair<std::u16string, Common::ShownValue>> texts;
  if (Given(naming.Id)) {
    texts.emplace_back(*naming.Id, shown);
    if (const std::optional<Common::Guid> id = MachineGuid(*naming.Id);
        id && Common::GuidToText(*id) != *naming.Id)
      texts.emplace_back(Common::GuidToText(*id), Common::ShownValue(Common::GuidToText(*id)));
  }
  for (const auto* text : {&naming.Name, &naming.Config}) {
    if (Given(*text))
      texts.emplace_back(**text, shown);
  }
  std::vector<Gtob::Gxt::Item> found;
  const Por::SharedUnit context = MakeVmsTreeContext(target);
  for (const auto& [text, shownText] : texts) {
    // The tree finds more than the rule takes, as a name in another letter case where the
    // service lets it: each is held to the rule.
    CollectDistinctItems(
        target, text, shownText, VmProtocol, context,
        [&](const Gtob::Gxt::Item& item) {
          return !IsHost(item.ID) && Answers(DescribeVm(item), naming);
        },
        found);
  }
  return found;
}

std::list<Instance> FindVmInstances(const std::list<Instance>& instances, const VmNaming& naming,
                                    const std::optional<Common::Guid>& server) {
  std::list<Instance> found;
  for (const Instance& instance : instances) {
    if (instance.Type != InstanceType::VirtualMachine)
      continue;
    const VmEntry machine = DescribeVm(instance);
    if (!Answers(machine, naming))
      continue;
    if (server && machine.Server && Utils::ToGuid(*machine.Server) != *server)
      continue;
    found.push_back(instance);
  }
  return found;
}

Common::Error SeveralVmsError(const std::vector<std::u16string>& ids, const VmNaming& naming,
                              Common::ErrorLocation where) {
  return AmbiguousError(Msg::VirtualMachineWord, naming.Shown, ids, where);
}

Gtob::Gxt::Item TheOneVm(std::vector<Gtob::Gxt::Item> found, const VmNaming& naming,
                         Common::Error missing) {
  return TheOneOfKind(std::move(found), std::move(missing), Msg::VirtualMachineWord, naming.Shown);
}

Instance TheOneVm(std::list<Instance> found, const VmNaming& naming, Common::Error missing) {
  return TheOneOfKind(std::move(found), std::move(missing), Msg::VirtualMachineWord, naming.Shown);
}

}  // namespace CommandLine
