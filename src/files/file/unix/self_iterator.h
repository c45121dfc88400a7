#pragma once

#include "files/file/unix/stat_iterator.h"

/// Exactly one entry, as it was when the iterator was made. If it is missing, an error is stored.
class self_iterator final : public stat_iterator {
public:
  explicit self_iterator(std::string path);

  /// Not supported.
  void Next() override;

private:
  void StatFile() override;
};
