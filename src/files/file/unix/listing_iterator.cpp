/*
 * Walks an open directory stream with readdir, skipping "." and "..", and hands each path to the
 * base class to stand on. The end of the listing is itself an error, EndOfFile, after which Next
 * does nothing.
 */
#include "files/file/unix/listing_iterator.h"

#include <cerrno>
#include <string_view>

#include "files/file/file_error.h"

using namespace FileSystem;

listing_iterator::listing_iterator(std::string dirPath, Handle listing)
  : DirPath(std::move(dirPath)), Listing(std::move(listing)) {
  Next();
}

void listing_iterator::Next() {
  if (Failed())
    return;
  StandOn({});
  ListedType = DT_UNKNOWN;

  // readdir returns null both at the end and on failure; only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  while (const dirent* entry = readdir(Listing.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    ListedType = entry->d_type;
    return StandOn(DirPath + entry->d_name);
  }
  // A listing that broke off must not pass for a complete one.
  SetError(MakePosixError(errno == 0 ? Code::EndOfFile : Code::ReadFailed, {DirPath}));
}

entry_type listing_iterator::GetType() {
  // Some file systems list no type, so the base class then has to find it.
  if (Failed() || IsStated() || ListedType == DT_UNKNOWN)
    return stat_iterator::GetType();
  return TypeOfMode(DTTOIF(ListedType));
}
