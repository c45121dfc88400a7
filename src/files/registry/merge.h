// The three-way merge that lets several writers share a key file.
#pragma once

#include "files/xml/node.h"

namespace Common::Registry {

/// The versions of one key or value; null where it does not exist.
struct MergeItem {
  const Xml::Node* OriginalData = nullptr;  ///< As we read it.
  const Xml::Node* NewData = nullptr;       ///< As we leave it.
  const Xml::Node* OnDiskData = nullptr;    ///< As the other writers have left it.
};

/// Fills `result` with the values of the key, sorted by name, and then its subkeys, likewise.
///
/// What either side created, changed or deleted stays so. In a conflict a deletion wins, and
/// otherwise our version. Other elements than named keys and values are dropped; of two with one
/// name the first is kept, which is the one that a lookup finds.
void MergeKeyTrees(const MergeItem& key, Xml::Node& result);

}  // namespace Common::Registry
