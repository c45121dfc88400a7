// The items that most commands look for. Each function returns the key of what it has added.
//
//     const auto vault = AddVault(tree, u"/srv/vault");
//     const auto archive = AddArchive(tree, vault, {.Type = 1, .Settings = {.Name = u"nightly"}});
//     const auto slice = AddSlice(tree, archive, u"B1", {.CreationTime = 1700000000});
//     AddSliceFile(tree, slice, u"/etc/fstab", 512, 1690000000);

#pragma once

#include <cstdint>
#include <string_view>

#include "tests/support/fake_service/items/item_tree.h"
#include "types/archive.h"

namespace Fake {

/// Below the root. Its list heeds "ArchiveTypeTag". Here and in an archive, what is both deleted
/// and immutable shows only with "IncludeDeletedImmutable".
ItemTree::Key AddVault(ItemTree& tree, std::u16string_view uri);

/// Named by its settings. Its local id is its URI, by default "<vault>#arl:/vault/machine/<name>",
/// the name written as Common::WriteLocatorComponent writes it.
ItemTree::Key AddArchive(ItemTree& tree, const ItemTree::Key& vault,
                         ArchiveManagement::ArchiveInfo archive);

/// A backup. Its local id is its URI, by default "<archive>/<id>".
ItemTree::Key AddSlice(ItemTree& tree, const ItemTree::Key& archive, std::u16string_view id,
                       ArchiveManagement::SliceInfo slice = {});

/// Inside a backup, with the folders above it. The path begins with "/" and does not end with one,
/// unless it is the top folder itself. A folder's size and time are what its row shows; one that is
/// there already keeps its own, so a caller that wants them on the folders above adds those first.
ItemTree::Key AddSliceFolder(ItemTree& tree, const ItemTree::Key& slice, std::u16string_view path,
                             std::uint64_t size = 0, std::int64_t time = 0);
ItemTree::Key AddSliceFile(ItemTree& tree, const ItemTree::Key& slice, std::u16string_view path,
                           std::uint64_t size, std::int64_t time);

/// Makes the type an expert for the protocol word: a typed path is the local id of its item.
void DeclareExpert(ItemTree& tree, std::string_view type, std::u16string_view protocol);
/// Makes the items of the type, anywhere, answer to their displayed or alternative names.
void DeclareNamed(ItemTree& tree, std::string_view type, std::u16string_view protocol);

/// A file or folder of the machine: an item of the expert "mms::file", for the word "file".
ItemTree::Key AddFile(ItemTree& tree, std::u16string_view path);
/// One inside a virtual machine, "<machine>/<path>": the expert "mms::vm::file", for "vm_file".
ItemTree::Key AddVmFile(ItemTree& tree, std::u16string_view path);

/// An item of the type "mms::vm::machine" below the root, whose local id is `id`. With the word
/// "vm" it answers to its name and to its id, or to the "AlternativeNames" that `attributes` gives.
ItemTree::Key AddVirtualMachine(ItemTree& tree, std::u16string_view id, std::u16string_view name,
                                Por::Unit attributes = Por::Composite());

}  // namespace Fake
