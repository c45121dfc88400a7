#include "files/file/create_dir.h"

#include "files/file/file_error.h"

using namespace FileSystem;

namespace {

/// Whether something has the name of `dir`. If that is no directory, `dir` holds an error.
bool IsOccupied(rio_dir& dir) {
  const auto self = dir.GetSelfIterator();
  if (!self)
    return false;
  // An entry describes a link itself; listing it follows the link.
  const entry_type type = self->GetType();
  if (type != entry_type::Directory && !(type == entry_type::SymbolicLink && dir.GetIterator()))
    dir.SetError(MakeError(Code::CreateFailed).SetNested(dir.TakeError()));
  return true;
}

Common::Error CreateOneLevel(rio_dir& dir, std::optional<access_rights> rights) {
  dir.CreateDir(u".", rights);
  if (dir.GetError().Find(Code::AlreadyExists))
    IsOccupied(dir);
  return dir.TakeError();
}

}  // namespace

Common::Error CreateDirRecursive(rio_dir& dir, std::optional<access_rights> rights) {
  if (IsOccupied(dir))
    return dir.TakeError();

  const auto parent = dir.OpenDir(u"..");
  if (parent && parent->CompareTo(dir) == dir_relation::OtherInside &&
      !parent->GetDirectoryPath().empty()) {
    if (Common::Error error = CreateDirRecursive(*parent, rights))
      return error;
  }
  return CreateOneLevel(dir, rights);
}
