#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Host {

/// Buffered writing to a descriptor that it does not own. Nothing here throws for a failed write:
/// the first failure is kept, and all that follows it is dropped.
class OutputStream {
public:
  explicit OutputStream(int descriptor);

  bool IsTerminal() const { return Terminal; }

  /// Holds the bytes back until there are enough of them, except on a terminal.
  void Write(std::string_view bytes);
  /// Lets `write` append the bytes to what is held back, with the same effect as Write.
  template <class Writer>
  void WriteInPlace(Writer&& write) {
    write(Buffer);
    FlushIfDue();
  }
  void Flush();
  /// Writes what is held back, and then the first `size` bytes of the file, with the same effect
  /// as Write and Flush, but with no copy made here. Returns false, having written nothing of the
  /// file, where the descriptor cannot be written so (a terminal, a file opened to append).
  bool WriteFile(int file, std::uint64_t size);

  /// The errno of the failure; 0 while there is none.
  int GetFailure() const { return Failure; }

private:
  void FlushIfDue();

  const int Descriptor;
  const bool Terminal;
  std::string Buffer;
  int Failure = 0;
};

}  // namespace Host
