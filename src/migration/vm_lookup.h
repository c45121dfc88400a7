#pragma once

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "base/common/error.h"
#include "domains/item_tree/items/item.h"
#include "framework/host_api/remote_access.h"
#include "framework/options/vm_options.h"
#include "migration/instance_browser.h"

// The one lookup of a virtual machine that the user names by "--vmid", "--vmname" or
// "--vmconfig", for every command that acts on one. A command reads one inventory, once: the tree
// of items or the list of instances. The same rule then tells which of its machines answer:
//   - an id, to the machine of that GUID;
//   - a name, to the machine of exactly that name, letter case included, and to the machine whose
//     id is written exactly so; a machine of the tree has as names the one it is shown by and each
//     of its alternative names, under which a service lets a user type it (a machine shown by its
//     configuration path has there the name that the list of machines prints);
//   - a configuration path, to the machine of exactly that path, and never to an id.
// An empty text answers to none. A server or a cluster is no machine, though the tree may give it
// for the word that finds machines; an item that the tree shows in two places, of one type and one
// local id, counts once. Where a server is named, a machine that the inventory places on
// another server does not answer; one that it places nowhere still does. What answers is the
// machine acted on: one, or else an error that names what was asked (none) or lists the ids of
// all that answered (several).

namespace CommandLine {

/// What the user typed for the machine. Each text is one that was given.
struct VmNaming {
  std::optional<std::u16string> Id;
  std::optional<std::u16string> Name;
  std::optional<std::u16string> Config;

  /// What a message names the machine by: the texts as the line shows them, joined as Text joins
  /// them (OptionConsumerBase::Show).
  std::u16string Shown;

  static VmNaming Of(const VMOption& option);
  /// The texts, in the order id, name, configuration, joined by ", ".
  std::u16string Text() const;
};

/// A machine as an inventory shows it. The tree shows a machine by one name, which is both its
/// name and its configuration path, and may know it by other names too; an instance has its name
/// and its path as its parameters "Name" and "Path".
struct VmEntry {
  /// As the inventory writes it.
  std::u16string Id;
  std::u16string Name;
  std::u16string ConfigurationPath;
  /// The names other than `Name` that the machine answers to: the item's alternative names.
  std::vector<std::u16string> OtherNames;
  /// The id of the server that runs it, when the inventory says.
  std::optional<std::u16string> Server;
};

VmEntry DescribeVm(const Gtob::Gxt::Item& item);
VmEntry DescribeVm(const Instance& instance);

/// Whether the machine answers to any text of the naming.
bool Answers(const VmEntry& machine, const VmNaming& naming);

/// Adds to `found` each item that the tree gives for `text` and that `keep` takes, once however
/// often the tree shows it (by type and local id). The tree's failure is thrown. The search quotes
/// the text as `shown`, what the line shows of it.
void CollectDistinctItems(RemoteAccess& target, std::u16string_view text,
                          const Common::ShownValue& shown, std::u16string_view protocol,
                          const Por::SharedUnit& context,
                          const std::function<bool(const Gtob::Gxt::Item&)>& keep,
                          std::vector<Gtob::Gxt::Item>& found);

/// Throws Code::InvalidGuid for an id that is no GUID, as every command that reads "--vmid" does
/// before it asks anything: a GUID in braces, or one mistyped, names no machine and no new one.
void RequireGuidId(const VmNaming& naming);

/// The machines of the tree of virtual machines that answer, each once, in the tree's order, less
/// its servers and clusters. The tree is asked once for each text; its failure is thrown. An id
/// that is no GUID is refused first, as RequireGuidId does.
std::vector<Gtob::Gxt::Item> FindVmItems(RemoteAccess& target, const VmNaming& naming);
/// The virtual machines among the instances that answer, in their order; with a server, less
/// those that another server runs. A "Server" that is no GUID throws Code::InvalidGuid.
std::list<Instance> FindVmInstances(const std::list<Instance>& instances, const VmNaming& naming,
                                    const std::optional<Common::Guid>& server = std::nullopt);

/// Code::InvalidArgument: the text names several machines, whose ids it lists in their order.
Common::Error SeveralVmsError(const std::vector<std::u16string>& ids, const VmNaming& naming,
                              Common::ErrorLocation where = Common::ErrorLocation::Here());

/// The one machine found. None throws `missing`; several, SeveralVmsError.
Gtob::Gxt::Item TheOneVm(std::vector<Gtob::Gxt::Item> found, const VmNaming& naming,
                         Common::Error missing);
Instance TheOneVm(std::list<Instance> found, const VmNaming& naming, Common::Error missing);

}  // namespace CommandLine
