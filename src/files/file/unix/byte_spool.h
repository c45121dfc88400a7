#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Bytes that wait to be used later in the same run, in a memory that does not grow with them.

namespace FileSystem {

/// Keeps what is appended up to MemoryBound bytes in memory, and the rest in an UnnamedFile of the
/// user's runtime folder, made when it is first needed. So a few bytes never write a file, and
/// none is ever left in the folder. The file is written on a thread of the spool's own, half the
/// bound at a time, while the other half fills: writing to a file costs about as much as making
/// the bytes of a table's rows, and so the one who makes them does not wait for it. Once it has a
/// file, the spool also keeps a few halves that have been written, to be filled again in turn (see
/// Writer), so that its memory is then some eight halves, however many bytes it keeps. The spool
/// is not safe on several threads.
class ByteSpool {
public:
  static constexpr std::size_t MemoryBound = 1 << 18;
  /// What TakeAll hands over at a time, so that the reader's own buffers need not grow to the
  /// whole of what is kept in memory.
  static constexpr std::size_t PieceBound = 1 << 16;

  ByteSpool();
  ~ByteSpool();
  ByteSpool(const ByteSpool&) = delete;
  ByteSpool& operator=(const ByteSpool&) = delete;

  /// Throws the errors of the file, of this write or of one before it.
  void Append(std::string_view bytes) {
    AppendInPlace([bytes](std::string& out) { out += bytes; });
  }
  /// Lets `write(std::string&)` append the bytes in the spool's own memory, with the effect of
  /// Append; it must not take away what is there already.
  template <class Writer>
  void AppendInPlace(Writer&& write) {
    write(Pending);
    if (Pending.size() >= SpillBound)
      Spill();
  }

  /// Hands all the bytes appended over, in order, once: the spool is empty afterwards. Those that
  /// have gone to the file are offered first to `sendFile(descriptor, size)`, which sends on the
  /// `size` bytes at the start of the file, not reading it through the descriptor's own position,
  /// and returns true; or returns false, having sent nothing, so that they go to `reader` like the
  /// rest, in pieces of at most PieceBound bytes each. Throws the errors of the file, and what
  /// `sendFile` and `reader` throw.
  void TakeAll(const std::function<bool(int descriptor, std::uint64_t size)>& sendFile,
               const std::function<void(std::string_view piece)>& reader);
  /// The same, all to `reader`.
  void TakeAll(const std::function<void(std::string_view piece)>& reader);

  /// Waits until what has gone to the file is written, and throws the failure of that write or of
  /// one before it, as the next Append or TakeAll would: so that one who must know that the bytes
  /// are kept before going on learns it now. What waits in memory stays there.
  void Settle();

  /// Whether bytes have gone to the file.
  bool HasFile() const { return Spilled != nullptr; }

private:
  class Writer;

  /// What memory holds while the other half is written.
  static constexpr std::size_t SpillBound = MemoryBound / 2;

  void Spill();

  std::string Pending;
  std::unique_ptr<Writer> Spilled;
};

}  // namespace FileSystem
