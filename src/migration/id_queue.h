#pragma once

#include <cstddef>
#include <list>

#include "base/common/guid.h"
#include "files/file/unix/twin_spool.h"

namespace CommandLine {

/// The ids of a listing that are still to be asked for, each once, where it first came, in a
/// memory that hardly grows with them: they wait in a FileSystem::TwinSpool, which keeps those
/// beyond a bound in a file and tells the twins among them. Not safe on several threads.
class IdQueue {
public:
  /// The ids kept in memory before the rest go to the file.
  static constexpr std::size_t MemoryBound = 65536;

  IdQueue();
  ~IdQueue();

  /// While the ids arrive. Throws the errors of the file.
  void Push(const Common::Guid& id);
  /// After the last id, before the first Take.
  void Close();
  /// The next ids, as many as asked unless fewer are left, none of them one that has come before.
  /// Throws the errors of the file.
  std::list<Common::Guid> Take(std::size_t count);

private:
  FileSystem::TwinSpool Ids{MemoryBound};
};

}  // namespace CommandLine
