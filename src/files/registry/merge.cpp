#include "files/registry/merge.h"

#include <map>

#include "files/registry/key_document.h"

namespace Common::Registry {
namespace {

std::map<std::u16string, MergeItem> BuildMergeMap(const MergeItem& key, std::string_view tag) {
  std::map<std::u16string, MergeItem> children;
  for (const auto version :
       {&MergeItem::OriginalData, &MergeItem::NewData, &MergeItem::OnDiskData}) {
    if (!(key.*version))
      continue;
    for (const auto& child : (key.*version)->Children) {
      if (child->Name != tag || !HasEntryName(*child))
        continue;
      const Xml::Node*& slot = children[GetEntryName(*child)].*version;
      if (!slot)
        slot = child.get();
    }
  }
  return children;
}

bool WasDeleted(const MergeItem& item) {
  return item.OriginalData && !(item.NewData && item.OnDiskData);
}

/// For a value that neither side deleted.
StoredValue ChooseVersion(const MergeItem& value) {
  const bool untouchedHere =
      !value.NewData || (value.OriginalData &&
                         ReadValueElement(*value.OriginalData) == ReadValueElement(*value.NewData));
  return ReadValueElement(untouchedHere ? *value.OnDiskData : *value.NewData);
}

}  // namespace

void MergeKeyTrees(const MergeItem& key, Xml::Node& result) {
  for (const auto& [name, value] : BuildMergeMap(key, ValueTag)) {
    if (!WasDeleted(value))
      AppendValueElement(result, name, ChooseVersion(value));
  }
  for (const auto& [name, subkey] : BuildMergeMap(key, KeyTag)) {
    if (!WasDeleted(subkey))
      MergeKeyTrees(subkey, AppendKeyElement(result, name));
  }
}

}  // namespace Common::Registry
