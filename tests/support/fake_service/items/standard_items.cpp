#include "tests/support/fake_service/items/standard_items.h"

#include <algorithm>

#include "base/common/text_conversion.h"
#include "data/por/array_utils.h"
#include "data/schema/unit_conversion.h"
#include "domains/data_management/item_keys.h"
#include "files/uri/locator_component.h"

namespace Fake {

using Gtob::Gxt::Item;
using Gtob::Gxt::ItemKey;
using Por::Array;
using Por::Composite;
using Por::Unit;
using Por::Serialization::SerializeToUnit;

namespace {

constexpr std::u16string_view TopFolder = u"/";

bool IsListed(const Item& item, const Unit& context) {
  const auto is = [&](Por::Name flag) { return item.FindAttribute<bool>(flag).value_or(false); };
  const bool held = (is("IsDeleted") || is("IsSliceDeleted")) && is("IsImmutable");
  return !held || context.GetOr("IncludeDeletedImmutable", false);
}

bool IsListedInVault(const Item& archive, const Unit& context) {
  const Unit* wanted = context.Find("ArchiveTypeTag");
  const auto type = archive.FindAttribute<std::uint32_t>("Type");
  return IsListed(archive, context) &&
         (!wanted || !type || Por::ArrayIncludesValue(*wanted, *type));
}

ItemKey AddToSlice(ItemTree& tree, const ItemKey& slice, std::u16string_view path,
                   std::string_view type, std::uint64_t size, std::int64_t time) {
  const ItemKey key(DMS::MakeSliceFileItemKey(slice.GetLocalID(), path).GetLocalID(), type);
  const Composite attributes{{"RestorePath", path}, {"Size", size}, {"Time", time}};
  if (path == TopFolder)
    return tree.Add(slice, key, path, attributes);

  const std::size_t slash = path.rfind(u'/');
  const bool isAtTop = slash == 0 || slash == path.npos;
  const ItemKey folder = AddSliceFolder(tree, slice, isAtTop ? TopFolder : path.substr(0, slash));
  return tree.Add(folder, key, path.substr(slash + 1), attributes);
}

ItemKey AddExpertItem(ItemTree& tree, std::string_view type, std::u16string_view protocol,
                      std::u16string_view path) {
  DeclareExpert(tree, type, protocol);
  return tree.Add(tree.GetRoot(), {path, type}, path);
}

}  // namespace

ItemKey AddVault(ItemTree& tree, std::u16string_view uri) {
  const ItemKey vault = tree.Add(tree.GetRoot(), DMS::MakeVaultItemKey(uri), uri);
  tree.SetFilter(vault, IsListedInVault);
  return vault;
}

ItemKey AddArchive(ItemTree& tree, const ItemKey& vault, ArchiveManagement::ArchiveInfo archive) {
  // The name written as the documents say; one that has no address is written as it is, as a
  // service that keeps to no rule would write it.
  if (archive.ArchiveUri.empty())
    archive.ArchiveUri =
        vault.GetLocalID() + u"#arl:/vault/machine/" +
        Common::WriteLocatorComponent(archive.Settings.Name).value_or(archive.Settings.Name);
  const ItemKey key(archive.ArchiveUri, DMS::ArchiveItemType);
  tree.SetFilter(key, IsListed);
  return tree.Add(vault, key, archive.Settings.Name, SerializeToUnit(archive));
}

ItemKey AddSlice(ItemTree& tree, const ItemKey& archive, std::u16string_view id,
                 ArchiveManagement::SliceInfo slice) {
  if (slice.SliceUri.empty())
    slice.SliceUri = archive.GetLocalID() + u"/" + std::u16string(id);
  return tree.Add(archive, DMS::MakeSliceItemKey(slice.SliceUri), id, SerializeToUnit(slice));
}

ItemKey AddSliceFolder(ItemTree& tree, const ItemKey& slice, std::u16string_view path,
                       std::uint64_t size, std::int64_t time) {
  return AddToSlice(tree, slice, path, DMS::DirItemType, size, time);
}

ItemKey AddSliceFile(ItemTree& tree, const ItemKey& slice, std::u16string_view path,
                     std::uint64_t size, std::int64_t time) {
  return AddToSlice(tree, slice, path, DMS::FileItemType, size, time);
}

void DeclareExpert(ItemTree& tree, std::string_view type, std::u16string_view protocol) {
  tree.SetExtensions(type,
                     Composite{{"AlternativeNames", Array{protocol}}, {"ResolveExpert", true}});
}

void DeclareNamed(ItemTree& tree, std::string_view type, std::u16string_view protocol) {
  tree.SetExtensions(type, Composite{{"AlternativeNames", Array{protocol}},
                                     {"ResolveRoots", Array{Common::Utf8ToUtf16(type)}},
                                     {"HumanMatchByDisplayName", true}});
}

ItemKey AddFile(ItemTree& tree, std::u16string_view path) {
  return AddExpertItem(tree, "mms::file", u"file", path);
}

ItemKey AddVmFile(ItemTree& tree, std::u16string_view path) {
  return AddExpertItem(tree, "mms::vm::file", u"vm_file", path);
}

ItemKey AddVirtualMachine(ItemTree& tree, std::u16string_view id, std::u16string_view name,
                          Unit attributes) {
  const ItemKey key(id, "mms::vm::machine");
  DeclareNamed(tree, key.GetItemType(), u"vm");
  if (!attributes.HasProperty("AlternativeNames"))
    attributes.AddProperty("AlternativeNames", Array{id});
  return tree.Add(tree.GetRoot(), key, name, std::move(attributes));
}

}  // namespace Fake
