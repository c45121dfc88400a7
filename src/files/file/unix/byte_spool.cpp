#include "files/file/unix/byte_spool.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>
#include <thread>

#include "files/file/unix/unnamed_file.h"

namespace FileSystem {

/// The file, and the thread that writes to it what the spool has made: one half of the bound at a
/// time, while the spool fills the other.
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

  /// Takes `full` to be written, and gives back in its place the memory of what was written
  /// before, empty, once that has been written. Throws the failure of a write before.
  void Write(std::string& full) {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [this] { return !Busy; });
    if (Failure)
      std::rethrow_exception(Failure);
    InFlight.swap(full);
    full.clear();
    Size += InFlight.size();
    Busy = true;
    lock.unlock();
    Changed.notify_all();
  }

  /// How many bytes the file holds, once every write has ended. Throws the failure of one.
  std::uint64_t Finish() {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [this] { return !Busy; });
    if (Failure)
      std::rethrow_exception(Failure);
    return Size;
  }

  /// After Finish.
  UnnamedFile& GetFile() { return File; }

private:
  void Run() {
    std::unique_lock lock(Mutex);
    for (;;) {
      Changed.wait(lock, [this] { return Busy || Stopping; });
      if (!Busy)
        return;
      // The spool waits for the lock only to hand over more, which waits for this write anyway.
      lock.unlock();
      std::exception_ptr failure;
      try {
        File.Write(std::as_bytes(std::span(InFlight)));
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      if (!Failure)
        Failure = failure;
      Busy = false;
      Changed.notify_all();
    }
  }

  /// Made first, so that a folder where it cannot be made fails the spill that asks for it.
  UnnamedFile File;
  std::mutex Mutex;
  std::condition_variable Changed;
  /// What is being written, while Busy.
  std::string InFlight;
  bool Busy = false;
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
