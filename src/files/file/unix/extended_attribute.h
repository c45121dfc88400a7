// Extended attributes on the disk and in chunks. Failures are thrown; links are not followed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/file/file.h"

namespace FileSystem {

struct ExtendedAttribute {
  /// The next record of a chunk; nothing at its end.
  static std::optional<ExtendedAttribute> Read(i_file& chunk);
  std::string ToBytes() const;

  std::string Name;  ///< With its namespace, as in "user.comment".
  std::string Value;
};

/// Empty if the names cannot be listed, as on a file system without extended attributes.
std::vector<std::string> GetXAttrNameList(const std::string& path);

std::string GetXattr(const std::string& path, const std::string& name);

/// `path` is only for the error. Attributes that the system manages itself may be unsupported.
void SetXattr(int descriptor, const std::string& path, const ExtendedAttribute& attribute);

}  // namespace FileSystem
