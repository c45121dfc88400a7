// Writes indented XML straight to a file, call by call, without building a tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/file/file.h"

/// Every element starts on a new line, indented by two spaces for each enclosing one.
///
/// An operation returns true if the output holds no error after it; the writer's own state moves on
/// either way. The caller ends the open elements and flushes the output.
class XmlTextWriter {
public:
  /// `output` must outlive the writer.
  explicit XmlTextWriter(o_file& output) : Output(output) {}

  bool StartElement(std::string_view name);
  bool EndElement();

  /// Only directly after StartElement, StartStylesheet or another attribute.
  bool WriteAttribute(std::string_view name, std::u16string_view value);

  /// Refused inside the stylesheet instruction.
  bool WriteText(std::u16string_view text);

  /// Opens "<?xml-stylesheet", to be filled by WriteAttribute. An element closes it too.
  bool StartStylesheet();

  /// The names of the open elements, outermost first, joined by "/".
  std::string GetElementPath() const;

  bool CheckOutput() const { return !Output.Failed(); }

  /// Takes the error out of the output, after which writing can go on.
  Common::Error TakeError() { return Output.TakeError(); }

private:
  /// The markup that still lacks its end, and so can take attributes.
  enum class Unfinished { Nothing, Tag, Instruction };

  bool IsElementOpened() const { return Open != Unfinished::Nothing; }
  void FinishMarkup();
  void BreakLine();
  bool Emit();

  o_file& Output;
  std::vector<std::string> Elements;
  std::string Buffer;
  Unfinished Open = Unfinished::Nothing;
  /// The next end tag stays on the current line.
  bool Inline = false;
};
