#include "files/xml/xml_text_writer.h"

#include "base/common/safe_assert.h"
#include "files/xml/escape.h"
#include "files/xml/format.h"

bool XmlTextWriter::StartElement(std::string_view name) {
  FinishMarkup();
  BreakLine();
  Buffer.append("<").append(name);
  Elements.emplace_back(name);
  Open = Unfinished::Tag;
  Inline = false;
  return Emit();
}

bool XmlTextWriter::EndElement() {
  SAFE_ASSERT(!Elements.empty());
  if (Elements.empty())
    return false;
  const std::string name = std::move(Elements.back());
  Elements.pop_back();

  if (Open == Unfinished::Tag) {
    Buffer += '/';
    FinishMarkup();
    return Emit();
  }
  FinishMarkup();
  if (!Inline)
    BreakLine();
  Buffer.append("</").append(name).append(">");
  Inline = false;
  return Emit();
}

bool XmlTextWriter::WriteAttribute(std::string_view name, std::u16string_view value) {
  SAFE_ASSERT(IsElementOpened());
  if (!IsElementOpened())
    return false;
  Inline = true;
  Buffer.append(" ").append(name).append("=\"");
  Xml::EscapeText(Buffer, value, {.Attribute = true, .Lenient = true});
  Buffer += '"';
  return Emit();
}

bool XmlTextWriter::WriteText(std::u16string_view text) {
  if (Open == Unfinished::Instruction)
    return false;
  FinishMarkup();
  Inline = true;
  Xml::EscapeText(Buffer, text, {.Lenient = true});
  return Emit();
}

bool XmlTextWriter::StartStylesheet() {
  if (Open == Unfinished::Instruction)
    return true;
  FinishMarkup();
  Buffer += "<?xml-stylesheet";
  Open = Unfinished::Instruction;
  return Emit();
}

std::string XmlTextWriter::GetElementPath() const {
  std::string path;
  for (const std::string& name : Elements)
    path.append(&name == &Elements.front() ? "" : "/").append(name);
  return path;
}

void XmlTextWriter::FinishMarkup() {
  if (IsElementOpened())
    Buffer += Open == Unfinished::Instruction ? "?>" : ">";
  Open = Unfinished::Nothing;
}

void XmlTextWriter::BreakLine() {
  constexpr size_t IndentWidth = 2;
  Buffer.append(Xml::LineEnd).append(Elements.size() * IndentWidth, ' ');
}

bool XmlTextWriter::Emit() {
  Output.WriteChecked(Buffer);
  Buffer.clear();
  return CheckOutput();
}
