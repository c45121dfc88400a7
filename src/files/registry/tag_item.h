#pragma once

#include <memory>

#include "files/registry/item.h"
#include "files/registry/key_file.h"

namespace Common::Registry {

/// A key or value that is an element of a key file. Every child that is no "value" is a subkey.
class TagItem : public Item {
public:
  TagItem(std::shared_ptr<KeyFile> file, Xml::Node& element)
    : File(std::move(file)), Element(element) {}

  std::vector<Entry> ListEntries() const override;
  std::unique_ptr<Item> OpenItem(const Entry& entry) override;
  std::unique_ptr<Item> CreateSubitem(const Entry& entry) override;
  void Delete(const Entry& entry) override;
  StoredValue GetValue() const override;
  void SetValue(const StoredValue& value) override;

protected:
  std::shared_ptr<KeyFile> File;

private:
  Xml::Node* FindChild(const Entry& entry) const;

  Xml::Node& Element;
};

/// The key that a whole key file stands for.
class FileItem final : public TagItem {
public:
  explicit FileItem(const std::shared_ptr<KeyFile>& file) : TagItem(file, file->GetRoot()) {}

  void MarkDeleted() override { File->MarkDeleted(); }
};

}  // namespace Common::Registry
