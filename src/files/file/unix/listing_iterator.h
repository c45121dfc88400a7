#pragma once

#include <memory>

#include <dirent.h>

#include "files/file/unix/stat_iterator.h"

/// The entries of a directory, in the order of the file system. Each query looks at the entry
/// anew, except for its allocated size, and its type where the listing already tells it.
class listing_iterator final : public stat_iterator {
public:
  struct Closer {
    void operator()(DIR* handle) const { closedir(handle); }
  };
  using Handle = std::unique_ptr<DIR, Closer>;

  /// Stands on the first entry. `dirPath` ends with "/".
  listing_iterator(std::string dirPath, Handle listing);

  void Next() override;
  entry_type GetType() override;

private:
  void StatFile() override { DoStat(); }

  std::string DirPath;
  Handle Listing;
  unsigned char ListedType = DT_UNKNOWN;
};
