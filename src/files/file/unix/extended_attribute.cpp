/*
 * Reads and sets extended attributes with the Linux xattr calls, and converts them to and from the
 * records of a backup chunk. A record holds a 16-bit name size, a 64-bit value size, the name with
 * a closing NUL, and the value, with both sizes in little endian. Read and ToBytes must keep to
 * the same layout.
 */
#include "files/file/unix/extended_attribute.h"

#include <cerrno>

#include <linux/limits.h>
#include <sys/xattr.h>

#include "files/file/backup/chunk_reading.h"
#include "files/file/file_error.h"

namespace FileSystem {
namespace {

/// Asks for the size and then for the bytes, again if they have grown in between. Nothing, with
/// errno set, on failure.
template <class Query>
std::optional<std::string> QueryBytes(Query query) {
  while (true) {
    const ssize_t size = query(nullptr, 0);
    if (size <= 0)
      return size == 0 ? std::optional<std::string>("") : std::nullopt;
    std::string bytes(size, '\0');
    const ssize_t count = query(bytes.data(), bytes.size());
    // The data may have shrunk since its size was asked for, so only the bytes actually read are
    // returned.
    if (count >= 0)
      return bytes.substr(0, count);
    if (errno != ERANGE)
      return std::nullopt;
  }
}

bool IsDispensable(std::string_view name) {
  return name == "security.selinux" || name == "trusted.pfcache";
}

}  // namespace

std::optional<ExtendedAttribute> ExtendedAttribute::Read(i_file& chunk) {
  const auto head = ReadRecordHead(chunk, sizeof(std::uint16_t) + sizeof(std::uint64_t));
  if (!head)
    return std::nullopt;
  const auto nameSize = Common::LoadLittleEndian<std::uint16_t>(head->data());
  const auto valueSize = Common::LoadLittleEndian<std::uint64_t>(head->data() + sizeof nameSize);
  // The size comes from the chunk, so it is checked against the system's limit before that many
  // bytes are read.
  if (valueSize > XATTR_SIZE_MAX)
    throw MakeError(Code::Corrupted);

  const std::string name = ReadBytes(chunk, nameSize);
  // The stored name includes its NUL, which is cut off here; a name without one is kept whole.
  return ExtendedAttribute{name.substr(0, name.find('\0')), ReadBytes(chunk, valueSize)};
}

std::string ExtendedAttribute::ToBytes() const {
  std::string bytes;
  // The size counts the NUL: "user.a" with the value "xyz" gives sizes 7 and 3, and a record of 2
  // + 8 + 7 + 3 = 20 bytes.
  Common::AppendLittleEndian(bytes, static_cast<std::uint16_t>(Name.size() + 1));
  Common::AppendLittleEndian(bytes, std::uint64_t{Value.size()});
  return bytes + Name + '\0' + Value;
}

std::vector<std::string> GetXAttrNameList(const std::string& path) {
  const auto query = [&](char* buffer, std::size_t size) {
    return llistxattr(path.c_str(), buffer, size);
  };
  const std::string list = QueryBytes(query).value_or("");
  std::vector<std::string> names;
  // The list is a run of NUL-terminated names, so "user.a" and "user.b" start at 0 and 7, and the
  // loop ends at 14.
  for (std::size_t at = 0; at < list.size(); at += names.back().size() + 1)
    names.emplace_back(&list[at]);
  return names;
}

std::string GetXattr(const std::string& path, const std::string& name) {
  auto value = QueryBytes([&](char* buffer, std::size_t size) {
    return lgetxattr(path.c_str(), name.c_str(), buffer, size);
  });
  if (!value)
    throw MakePosixError(Code::ReadFailed, {path, name});
  return std::move(*value);
}

void SetXattr(int descriptor, const std::string& path, const ExtendedAttribute& attribute) {
  const auto& [name, value] = attribute;
  if (fsetxattr(descriptor, name.c_str(), value.data(), value.size(), 0) == 0)
    return;
  // Only a lack of support is forgiven, and only for the names in IsDispensable; other failures
  // are thrown.
  if (errno != EOPNOTSUPP || !IsDispensable(name))
    throw MakePosixError(Code::WriteFailed, {path, name});
}

}  // namespace FileSystem
