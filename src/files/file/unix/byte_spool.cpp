#include "files/file/unix/byte_spool.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "files/file/unix/unnamed_file.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace FileSystem {
namespace {

/// Takes the lines of `bytes` out of every core's cache, writing back what was changed. The thread
/// that writes a half to the file has read it, and so holds a copy of each of its lines; when the
/// spool fills that memory again, each store must first take its line back from that copy, and
/// the stores wait for it line by line. Once no cache holds them, the stores find the lines as
/// they find memory never read, which the processor fetches ahead of them.
void LeaveCaches(std::string_view bytes) {
#if defined(__x86_64__)
  constexpr std::uintptr_t Line = 64;
  const auto end = reinterpret_cast<std::uintptr_t>(bytes.data() + bytes.size());
  for (auto at = reinterpret_cast<std::uintptr_t>(bytes.data()) & ~(Line - 1); at < end; at += Line)
    _mm_clflush(reinterpret_cast<const void*>(at));
#else
  static_cast<void>(bytes);
#endif
}

}  // namespace

/// The file, and the thread that writes to it what the spool has made, one half of the bound at a
/// time, while the spool fills the other. A half that has been written is given back to be filled
/// again only after several others, and out of every cache (LeaveCaches): the thread that writes a
/// half has read it, and a half that it read last would reach the one who fills it from the cache
/// of another core, line by line, which costs that one more than the write itself.
class ByteSpool::Writer {
public:
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  ~Writer() {
    {
      const std::lock_guard lock(Mutex);
      Stopping = true;
    }
    Changed.notify_all();
    Thread.join();
  }

  /// Takes `full` to be written, and gives back in its place an empty memory: that of a half
  /// written some halves before, or a new one. Waits while a half before waits to be written, and
  /// throws the failure of a write before.
  void Write(std::string& full) {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [this] { return !Waiting.has_value(); });
    if (Failure)
      std::rethrow_exception(Failure);
    Size += full.size();
    Waiting = std::move(full);
    std::string next;
    if (Written.size() >= Resting) {
      next = std::move(Written.front());
      Written.pop_front();
    }
    lock.unlock();
    Changed.notify_all();
    full = std::move(next);
    full.clear();
  }

  /// How many bytes the file holds, once every write has ended. Throws the failure of one.
  std::uint64_t Finish() {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [this] { return !Waiting && !Busy; });
    if (Failure)
      std::rethrow_exception(Failure);
    return Size;
  }

  /// After Finish.
  UnnamedFile& GetFile() { return File; }

private:
  /// So many halves that have been written rest before one of them is filled again.
  static constexpr std::size_t Resting = 6;

  void Run() {
    std::unique_lock lock(Mutex);
    for (;;) {
      Changed.wait(lock, [this] { return Waiting || Stopping; });
      if (!Waiting)
        return;
      std::string half = std::move(*Waiting);
      Waiting.reset();
      Busy = true;
      // The spool may hand over the next half while this one is written.
      lock.unlock();
      Changed.notify_all();
      std::exception_ptr failure;
      try {
        File.Write(std::as_bytes(std::span(half)));
      } catch (...) {
        failure = std::current_exception();
      }
      LeaveCaches(half);
      lock.lock();
      if (!Failure)
        Failure = failure;
      Busy = false;
      Written.push_back(std::move(half));
      Changed.notify_all();
    }
  }

  /// Made first, so that a folder where it cannot be made fails the spill that asks for it.
  UnnamedFile File;
  std::mutex Mutex;
  std::condition_variable Changed;
  /// The half handed over and not yet taken to be written.
  std::optional<std::string> Waiting;
  /// Whether a half is being written.
  bool Busy = false;
  /// The halves written, the oldest first, kept to be filled again.
  std::deque<std::string> Written;
  bool Stopping = false;
  std::exception_ptr Failure;
  std::uint64_t Size = 0;
  std::thread Thread{[this] { Run(); }};
};

namespace {

/// So much of a half's memory is kept for the bytes that take it past the half, so that those of
/// the common size (a table's row) never make it grow.
constexpr std::size_t Headroom = std::size_t{8} << 10;

}  // namespace

ByteSpool::ByteSpool() {
  Pending.reserve(SpillBound + Headroom);
}

ByteSpool::~ByteSpool() = default;

void ByteSpool::Spill() {
  if (!Spilled)
    Spilled = std::make_unique<Writer>();
  Spilled->Write(Pending);
  if (Pending.capacity() < SpillBound + Headroom)
    Pending.reserve(SpillBound + Headroom);
}

void ByteSpool::Settle() {
  if (Spilled)
    Spilled->Finish();
}

void ByteSpool::TakeAll(const std::function<bool(int descriptor, std::uint64_t size)>& sendFile,
                        const std::function<void(std::string_view piece)>& reader) {
  if (Spilled) {
    const std::uint64_t size = Spilled->Finish();
    UnnamedFile& file = Spilled->GetFile();
    if (!sendFile || !sendFile(file.GetDescriptor(), size)) {
      file.Rewind();
      std::string piece(PieceBound, '\0');
      while (const std::size_t count = file.Read(std::as_writable_bytes(std::span(piece))))
        reader(std::string_view(piece).substr(0, count));
    }
    Spilled.reset();
  }
  for (std::size_t at = 0; at < Pending.size(); at += PieceBound)
    reader(std::string_view(Pending).substr(at, PieceBound));
  // What is kept in memory is let go with the bytes.
  std::string().swap(Pending);
}

void ByteSpool::TakeAll(const std::function<void(std::string_view piece)>& reader) {
  TakeAll(nullptr, reader);
}

}  // namespace FileSystem
