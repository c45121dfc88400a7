#pragma once

#include <optional>
#include <string>

#include <termios.h>

namespace Host {

/// The lines of a descriptor that it does not own.
class InputStream {
public:
  explicit InputStream(int descriptor) : Descriptor(descriptor) {}

  int GetDescriptor() const { return Descriptor; }
  bool IsTerminal() const;

  /// Without its LF or CR LF; nothing at the end of the input. The UTF-8 signature at the very
  /// start of the input is no part of the first line. Throws Common::Error. At a
  /// terminal, a line is one that was ended: what was typed before the end of the input, and not
  /// ended, is no line (LeftLineUnended), and a line that fills the terminal's own buffer is
  /// refused, for the terminal drops what does not fit.
  std::optional<std::u16string> ReadLine();
  /// The same, but a line typed at a terminal is read key by key and edited here, with the
  /// terminal's own keys for erasing and for the end of the input, so that it holds as much as a
  /// line of a pipe. For a prompt, while nothing else reads the input.
  std::optional<std::u16string> ReadTypedLine();
  /// Whether the input has ended at a terminal after a line that was typed but not ended.
  bool LeftLineUnended() const { return Unended; }

  /// Forgets what has been typed at the terminal but not yet read.
  void DiscardTypeAhead();

private:
  /// False at the end of the input.
  bool ReadMore();
  /// Appends what comes next: how much, 0 at the end of the input.
  std::size_t ReadChunk();
  std::optional<std::u16string> EditLine(const termios& usual);
  std::u16string TakeLine(std::size_t end);

  const int Descriptor;
  std::string Buffer;
  /// Whether the terminal has shown what the buffer holds: not if the editing read it ahead.
  bool BufferShown = true;
  /// The line being read did not fit the terminal's buffer.
  bool Cut = false;
  bool Unended = false;
  /// No line has been read yet.
  bool AtStart = true;
};

}  // namespace Host
