#pragma once

#include <memory>
#include <optional>
#include <string>

#include "files/file/dir.h"
#include "files/registry/item.h"

namespace Common::Registry {

/// Where a hive is mounted, and the text around a key's name in the name of its file.
struct DirSpec {
  std::u16string Path;
  std::u16string Prefix = {};
  std::u16string Suffix = u".config";
};

/// A hive's directory. Each of its entries is a key, whatever its name and type; it has no values.
class CommonDirItem final : public Item {
public:
  /// Creates the directory, and its ancestors, if it is missing.
  explicit CommonDirItem(DirSpec spec);

  std::vector<Entry> ListEntries() const override;
  std::unique_ptr<Item> OpenItem(const Entry& entry) override;
  /// The file appears when the item is destroyed.
  std::unique_ptr<Item> CreateSubitem(const Entry& entry) override;
  void Delete(const Entry& entry) override;

private:
  std::vector<std::u16string> ListFiles() const;
  std::optional<std::u16string> FindFile(const std::u16string& keyName) const;
  std::u16string KeyNameOf(std::u16string_view fileName) const;
  std::u16string FileNameOf(const std::u16string& keyName) const;

  DirSpec Spec;
  std::shared_ptr<rio_dir> Dir;
};

}  // namespace Common::Registry
