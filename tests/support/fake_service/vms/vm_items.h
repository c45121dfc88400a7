#pragma once

#include <string_view>

#include "tests/support/fake_service/disks/disk_layout.h"
#include "tests/support/fake_service/items/item_tree.h"

// The tree of virtual machines: servers and clusters below "hosts and clusters", machines below
// them, and the disks and volumes of a machine below it.
//
//     const auto esx = AddVmServer(tree, u"S1", u"esx1.lab");
//     const auto web = AddVmOn(tree, esx, u"7A1E...", u"web");
//     AddVmDisks(tree, web, layout);

namespace Fake {

/// The parent of every server and cluster.
ItemTree::Key HostsAndClusters();

/// A standalone server, of the type "mms::vm::server".
ItemTree::Key AddVmServer(ItemTree& tree, std::u16string_view id, std::u16string_view name);
/// The same, which the word "vm" finds by its name or its id, as a backup of the server's own
/// configuration looks for it.
ItemTree::Key AddResolvableVmServer(ItemTree& tree, std::u16string_view id,
                                    std::u16string_view name);
/// A cluster of servers, of the type "mms::vm::cluster".
ItemTree::Key AddVmCluster(ItemTree& tree, std::u16string_view id, std::u16string_view name);
/// Something else below "hosts and clusters", such as a folder.
ItemTree::Key AddVmHostFolder(ItemTree& tree, std::u16string_view id, std::u16string_view name);

/// A machine on a server or a cluster, which the word "vm" finds by its name or its id (see
/// AddVirtualMachine).
ItemTree::Key AddVmOn(ItemTree& tree, const ItemTree::Key& host, std::u16string_view id,
                      std::u16string_view name);
/// The disks and volumes of the layout, as the machine's. The words "vm_disk" and "vm_volume" find
/// them as "<machine>/1" and "<machine>/1-2", the machine by its name or its id.
void AddVmDisks(ItemTree& tree, const ItemTree::Key& machine, const DiskLayout& layout);

}  // namespace Fake
