#pragma once

#include <memory>
#include <optional>
#include <string>

#include <termios.h>

#include "base/common/safe_close.h"

namespace Host {

/// Gives a terminal that a console edits the settings that it had before: for a process that is
/// about to end by a signal, whose handler may call it.
void PutTerminalBack() noexcept;

/// The lines of a descriptor that it does not own.
class InputStream {
public:
  explicit InputStream(int descriptor);
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;
  ~InputStream();

  int GetDescriptor() const { return Descriptor; }
  bool IsTerminal() const;

  /// Without its LF or CR LF; nothing at the end of the input. The UTF-8 signature at the very
  /// start of the input is no part of the first line. Throws Common::Error. At a
  /// terminal, a line is one that was ended: what was typed before the end of the input, and not
  /// ended, is no line (LeftLineUnended), and a line that fills the terminal's own buffer is
  /// refused, for the terminal drops what does not fit.
  std::optional<std::u16string> ReadLine();
  /// The same, for one that has been told that the input is readable, as an answer is awaited: it
  /// does not wait for more. A terminal may drop what it told of before it is read, as it does at
  /// Ctrl-C, or hand over part of a line: then nothing is read for now, and WaitsForLine tells so.
  /// An answer typed at a console is read key by key and edited here, as ReadTypedLine does.
  std::optional<std::u16string> ReadReadyLine();
  /// Whether ReadReadyLine found no whole line yet, rather than the end of the input.
  bool WaitsForLine() const { return Waiting; }
  /// The same, but a line typed at a terminal is read key by key and edited here, with the
  /// terminal's own keys for erasing and for the end of the input, so that it holds as much as a
  /// line of a pipe. For a prompt, while nothing else reads the input.
  std::optional<std::u16string> ReadTypedLine();
  /// Whether the input has ended at a terminal after a line that was typed but not ended.
  bool LeftLineUnended() const { return Unended; }

  /// From the first of these until as many EndTyping, as for a console and the consoles that it
  /// runs, the terminal is left to edit no line itself, between the lines that ReadTypedLine reads
  /// too: what is typed while a command runs is read here as it comes, and shown and edited at the
  /// next prompt, so that no line typed ahead is cut short, and a key that signals, such as
  /// Ctrl-C, reaches the command at once however much was typed before it. What the terminal still
  /// holds at the last EndTyping was typed there too, and is forgotten. Nothing where the input is
  /// no terminal that can be set so.
  void BeginTyping();
  void EndTyping();

  /// Forgets what has been typed at the terminal but not yet read.
  void DiscardTypeAhead();
  /// For a question that a command asks: forgets what was typed before, which is no answer to it.
  /// At a console, until EndAnswer, ReadReadyLine edits the answer key by key itself, so that what
  /// is typed after it waits whole for the next prompt: gathered by the terminal, it would be cut.
  void BeginAnswer();
  void EndAnswer();

private:
  struct Typing;

  /// False at the end of the input.
  bool ReadMore();
  /// Appends what comes next: how much, 0 at the end of the input.
  std::size_t ReadChunk();
  /// The same from a source that does not wait, at most `most` bytes, but nothing where nothing
  /// has come.
  std::optional<std::size_t> ReadChunkNow(int source, std::size_t most);
  /// Marks the line being read as cut, where a terminal that edits lines handed over so much of it
  /// in one chunk that it must have dropped the rest.
  void NoteTerminalLine(std::size_t count);
  /// Throws where the line being read, which ends at `end` or is not ended yet, is too long.
  void CheckLineSize(std::size_t end);
  /// The line that ends at `end`, what was read having gone so far: nothing at the end.
  std::optional<std::u16string> FinishLine(std::size_t end);
  std::optional<std::u16string> EditLine(const termios& usual);
  /// ReadReadyLine's, for an answer typed at a console.
  std::optional<std::u16string> EditAnswer();
  /// Where what is typed at a console is shown.
  int ShownOn() const;
  std::u16string TakeLine(std::size_t end);
  /// Takes what was read while a command ran, if anything was.
  void TakeTypeAhead();
  /// Counts what the terminal may have gathered of the input so far, once it no longer edits
  /// lines.
  void CountGathered();

  const int Descriptor;
  std::string Buffer;
  /// Of the input that comes next, in the buffer and beyond, how many bytes at most the terminal
  /// took while it edited its lines itself: it has edited them, and left its end of the input
  /// among them as a NUL. More may have come in the instant that it stopped editing, which it has
  /// not edited, so all are edited again, which leaves what it edited as it is, and shown after
  /// the prompt.
  std::size_t GatheredAhead = 0;
  /// Of the buffer, how many bytes at its start have been edited and shown here already: what was
  /// typed of an answer that was not given.
  std::size_t EditedAhead = 0;
  /// The line being read did not fit the terminal's buffer.
  bool Cut = false;
  bool Unended = false;
  bool Waiting = false;
  /// The terminal, to read what it has without waiting: opened when first needed.
  Common::Descriptor Unwaiting;
  /// No line has been read yet.
  bool AtStart = true;
  /// The calls of BeginTyping not yet ended.
  int TypingDepth = 0;
  std::unique_ptr<Typing> Session;
};

}  // namespace Host
