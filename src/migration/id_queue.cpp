#include "migration/id_queue.h"

#include <bit>

namespace CommandLine {
namespace {

using Record = FileSystem::TwinSpool::Record;
static_assert(sizeof(Record) == sizeof(Common::Guid));

Record RecordOf(const Common::Guid& id) {
  return std::bit_cast<Record>(id);
}

Common::Guid IdOf(const Record& record) {
  return std::bit_cast<Common::Guid>(record);
}

}  // namespace

IdQueue::IdQueue() = default;
IdQueue::~IdQueue() = default;

void IdQueue::Push(const Common::Guid& id) {
  Ids.Push(RecordOf(id));
}

void IdQueue::Close() {
  Ids.Close();
}

std::list<Common::Guid> IdQueue::Take(std::size_t count) {
  std::list<Common::Guid> ids;
  while (ids.size() < count) {
    const std::optional<FileSystem::TwinSpool::Read> read = Ids.Next();
    if (!read)
      break;
    if (!read->Twin)
      ids.push_back(IdOf(read->Value));
  }
  return ids;
}

}  // namespace CommandLine
