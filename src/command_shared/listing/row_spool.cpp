#include "command_shared/listing/row_spool.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>

#include "data/por/walking_route.h"

namespace CommandLine {
namespace {

using Length = std::uint32_t;

/// Gives each whole row at the front of `bytes` to `reader`; returns how many bytes they took.
std::size_t TakeRows(std::span<const std::uint8_t> bytes, std::optional<Por::Unit>& row,
                     const std::function<void(const Por::Unit&)>& reader) {
  std::size_t taken = 0;
  while (bytes.size() - taken >= sizeof(Length)) {
    Length length = 0;
    std::memcpy(&length, bytes.data() + taken, sizeof length);
    if (bytes.size() - taken - sizeof length < length)
      break;
    // The row's memory is read over by the next one, so that rows of one shape cost few
    // allocations.
    Por::Util::ReadUnitFromBlob(bytes.subspan(taken + sizeof length, length), row);
    taken += sizeof length + length;
    if (!row)
      throw std::logic_error("A spooled row reads as nothing.");
    reader(*row);
  }
  return taken;
}

}  // namespace

void RowSpool::Add(const Por::Unit& row) {
  const std::size_t start = Pending.size();
  Pending.resize(start + sizeof(Length));
  Por::Util::WriteUnitToBlob(row, Pending);
  const auto length = static_cast<Length>(Pending.size() - start - sizeof(Length));
  std::memcpy(Pending.data() + start, &length, sizeof length);
  if (Pending.size() >= MemoryBound)
    Spill();
}

void RowSpool::Spill() {
  if (!File)
    File.emplace();
  File->Write(std::as_bytes(std::span(Pending)));
  Pending.clear();
}

void RowSpool::TakeEach(const std::function<void(const Por::Unit& row)>& reader) {
  std::optional<Por::Unit> row;
  if (File) {
    File->Rewind();
    // The rows that the last block holds whole are taken; the start of the next stays at its front.
    Por::Blob block;
    std::size_t held = 0;
    for (;;) {
      if (block.size() < held + MemoryBound)
        block.resize(held + MemoryBound);
      const std::size_t count = File->Read(std::as_writable_bytes(std::span(block)).subspan(held));
      held += count;
      const std::size_t taken = TakeRows(std::span(block).first(held), row, reader);
      std::memmove(block.data(), block.data() + taken, held - taken);
      held -= taken;
      if (count == 0)
        break;
    }
    if (held != 0)
      throw std::logic_error("A spooled row was cut short.");
    File.reset();
  }
  TakeRows(Pending, row, reader);
  Pending.clear();
}

}  // namespace CommandLine
