#pragma once

#include <optional>
#include <string>

namespace Host {

/// The lines of a descriptor that it does not own.
class InputStream {
public:
  explicit InputStream(int descriptor) : Descriptor(descriptor) {}

  int GetDescriptor() const { return Descriptor; }
  bool IsTerminal() const;

  /// Without its LF or CR LF; nothing at the end of the input. Throws Common::Error.
  std::optional<std::u16string> ReadLine();

  /// Forgets what has been typed at the terminal but not yet read.
  void DiscardTypeAhead();

private:
  /// False at the end of the input.
  bool ReadMore();

  const int Descriptor;
  std::string Buffer;
};

}  // namespace Host
