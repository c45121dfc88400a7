/*
 * Fills an item tree with the inventory of a virtual infrastructure. Servers, clusters and folders
 * go below one common node under the root, through AddBelowHosts; machines are placed below a host
 * whose key the caller got from one of those calls, and disks below a machine. Some functions also
 * declare extensions for an item type, which say how a typed name leads to its items.
 */
#include "tests/support/fake_service/vms/vm_items.h"

#include "tests/support/fake_service/disks/disk_items.h"
#include "tests/support/fake_service/items/standard_items.h"

namespace Fake {
namespace {

// Adds the common node under its fixed key on every call, so that callers may add servers,
// clusters and folders in any order without preparing the tree.
ItemTree::Key AddBelowHosts(ItemTree& tree, std::u16string_view id, const char* type,
                            std::u16string_view name, Por::Unit attributes = Por::Composite()) {
  const ItemTree::Key hosts = HostsAndClusters();
  tree.Add(tree.GetRoot(), hosts, u"Hosts and clusters");
  return tree.Add(hosts, {id, type}, name, std::move(attributes));
}

}  // namespace

ItemTree::Key HostsAndClusters() {
  return {u"3DEE1443-C0EA-4607-832E-29F80D1AA38F", "mms::vm::hosts_and_clusters"};
}

ItemTree::Key AddVmServer(ItemTree& tree, std::u16string_view id, std::u16string_view name) {
  return AddBelowHosts(tree, id, "mms::vm::server", name);
}

// Differs from AddVmServer in that the type is declared under a name and the item carries its own
// id as an alternative name.
ItemTree::Key AddResolvableVmServer(ItemTree& tree, std::u16string_view id,
                                    std::u16string_view name) {
  DeclareNamed(tree, "mms::vm::server", u"vm");
  return AddBelowHosts(tree, id, "mms::vm::server", name,
                       Por::Composite{{"AlternativeNames", Por::Array{id}}});
}

ItemTree::Key AddVmCluster(ItemTree& tree, std::u16string_view id, std::u16string_view name) {
  return AddBelowHosts(tree, id, "mms::vm::cluster", name);
}

ItemTree::Key AddVmHostFolder(ItemTree& tree, std::u16string_view id, std::u16string_view name) {
  return AddBelowHosts(tree, id, "mms::vm::folder", name);
}

ItemTree::Key AddVmOn(ItemTree& tree, const ItemTree::Key& host, std::u16string_view id,
                      std::u16string_view name) {
  // The machine is added first by itself, and then its key once more below the host, so that it
  // has a place there as well.
  const ItemTree::Key machine = AddVirtualMachine(tree, id, name);
  return tree.Add(host, machine, name);
}

void AddVmDisks(ItemTree& tree, const ItemTree::Key& machine, const DiskLayout& layout) {
  // A typed "<machine>/<number>" starts at a machine, by its name or its id; a volume's number
  // stands beside those of the disks, which hold the volumes.
  const auto declare = [&tree](std::string_view type, std::u16string_view protocol,
                               Por::Unit passedThrough) {
    tree.SetExtensions(type, Por::Composite{{"AlternativeNames", Por::Array{protocol}},
                                            {"ResolveRoots", Por::Array{u"mms::vm::machine"}},
                                            {"ResolveShadowLayer", std::move(passedThrough)},
                                            {"HumanMatchByDisplayName", true}});
  };
  declare("mms::vm::disk", u"vm_disk", Por::Array{});
  // Volumes lie below disks, so the way from a machine to a volume has to pass through the disk
  // layer. The disks declared above have no layer in between, hence their empty array.
  declare("mms::vm::volume", u"vm_volume", Por::Array{u"mms::vm::disk"});
  AddDiskItems(tree, machine, layout, DiskOwner::VirtualMachine);
}

}  // namespace Fake
