#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "base/common/guid.h"
#include "files/file/unix/unnamed_file.h"

namespace CommandLine {

/// The ids of a listing that are still to be asked for, each once, where it first came, in a
/// memory that hardly grows with them: the ids beyond a bound wait in a FileSystem::UnnamedFile of
/// the user's runtime folder, and what finds the twins among them keeps about a byte an id while
/// it reads them once, a filter that tells the ids that may have come before, and then only those.
/// Not safe on several threads.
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
  class Filter;
  /// Whether the id has come before, as Take meets them in their order.
  bool IsTwin(const Common::Guid& id);
  /// Reading from the first id again.
  void Rewind();
  /// The next id, from the file or from memory; none at the end.
  std::optional<Common::Guid> Next();

  std::vector<Common::Guid> Memory;
  std::optional<FileSystem::UnnamedFile> File;
  std::size_t InFile = 0;
  std::size_t ReadFromFile = 0;
  std::size_t ReadFromMemory = 0;
  /// The block of the file that Next is reading.
  std::vector<Common::Guid> Block;
  std::size_t InBlock = 0;

  /// The ids that the filter of all took for twins, sorted, each once, a filter of them alone,
  /// and whether each has been taken.
  std::unique_ptr<Filter> MayBeTwin;
  std::vector<Common::Guid> Twins;
  std::vector<bool> Taken;
};

}  // namespace CommandLine
