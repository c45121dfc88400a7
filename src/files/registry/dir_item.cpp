#include "files/registry/dir_item.h"

#include <algorithm>

#include "files/file/create_dir.h"
#include "files/file/file_system.h"
#include "files/file/native_name.h"
#include "files/registry/registry_error.h"
#include "files/registry/tag_item.h"

namespace Common::Registry {
namespace {

std::unique_ptr<rio_dir> OpenHiveDirectory(std::u16string_view path) try {
  return FileSystem::OpenDirectory(path);
} catch (const Error& cause) {
  throw MakeError(Code::CannotCreateDirectory).SetNested(cause);
}

}  // namespace

CommonDirItem::CommonDirItem(DirSpec spec)
  : Spec(std::move(spec)), Dir(OpenHiveDirectory(Spec.Path)) {
  CreateDirRecursive(*Dir).ThrowIfFailed();
}

std::vector<Entry> CommonDirItem::ListEntries() const {
  std::vector<Entry> entries;
  for (const std::u16string& fileName : ListFiles())
    entries.push_back({EntrySort::Key, KeyNameOf(fileName)});
  return entries;
}

std::unique_ptr<Item> CommonDirItem::OpenItem(const Entry& entry) {
  const auto fileName = FindFile(entry.Name);
  if (!fileName)
    return nullptr;
  return std::make_unique<FileItem>(
      std::make_shared<KeyFile>(FileAccessor(Dir, *fileName), entry.Name));
}

std::unique_ptr<Item> CommonDirItem::CreateSubitem(const Entry& entry) {
  if (entry.Sort != EntrySort::Key)
    throw MakeError(Code::NotSupported);
  // The name becomes a file name, and must not lead out of this directory.
  if (entry.Name.find(u'/') != entry.Name.npos || !ToNativeName(entry.Name))
    throw MakeError(Code::NotSupported).SetProperty("Key", entry.Name);

  const auto file =
      std::make_shared<KeyFile>(FileAccessor(Dir, FileNameOf(entry.Name)), entry.Name);
  file->MarkModified();
  return std::make_unique<FileItem>(file);
}

void CommonDirItem::Delete(const Entry& entry) {
  Dir->Remove(FindFile(entry.Name).value_or(FileNameOf(entry.Name)));
  Dir->ThrowIfFailed();
}

std::vector<std::u16string> CommonDirItem::ListFiles() const {
  const auto file = Dir->GetIterator();
  Dir->ThrowIfFailed();
  std::vector<std::u16string> names;
  for (; !file->Failed(); file->Next())
    names.push_back(file->GetName());
  if (!file->AtEnd())
    throw file->TakeError();
  return names;
}

/// "Agent.config" and "Agent" are both the key "Agent": the proper key file goes first.
std::optional<std::u16string> CommonDirItem::FindFile(const std::u16string& keyName) const {
  const std::vector<std::u16string> files = ListFiles();
  for (const std::u16string& candidate : {FileNameOf(keyName), keyName}) {
    if (KeyNameOf(candidate) == keyName && std::ranges::count(files, candidate) != 0)
      return candidate;
  }
  return std::nullopt;
}

std::u16string CommonDirItem::KeyNameOf(std::u16string_view fileName) const {
  const std::size_t affixSize = Spec.Prefix.size() + Spec.Suffix.size();
  if (fileName.size() >= affixSize && fileName.starts_with(Spec.Prefix) &&
      fileName.ends_with(Spec.Suffix))
    fileName = fileName.substr(Spec.Prefix.size(), fileName.size() - affixSize);
  return std::u16string(fileName);
}

std::u16string CommonDirItem::FileNameOf(const std::u16string& keyName) const {
  return Spec.Prefix + keyName + Spec.Suffix;
}

}  // namespace Common::Registry
