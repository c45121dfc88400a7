#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "files/registry/file_accessor.h"
#include "files/xml/node.h"

namespace Common::Registry {

/// A key file in memory. It is read once; if it was changed, its destruction merges the changes
/// with what is then on disk. The file is not locked in between.
///
/// Neither step throws; failures are traced. A file that cannot be read or parsed shows as an empty
/// key, and is never written over.
class KeyFile {
public:
  KeyFile(FileAccessor accessor, std::u16string keyName);
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;
  ~KeyFile();

  /// Whoever changes this tree calls MarkModified.
  Xml::Node& GetRoot() { return *CurrentXmlData; }
  void MarkModified() { Modified = true; }

  /// The file is gone, and must not be written again.
  void MarkDeleted() { Deleted = true; }

private:
  /// Null for an empty file, which is how a writer starts one.
  std::unique_ptr<Xml::Node> ParseKeyFile(std::string_view content) const;
  std::string MergeWith(std::string_view onDisk) const;

  FileAccessor Accessor;
  std::u16string KeyName;
  std::unique_ptr<Xml::Node> OriginalData;
  std::unique_ptr<Xml::Node> CurrentXmlData;
  bool Modified = false;
  bool Deleted = false;
};

}  // namespace Common::Registry
