#include "host/files/log_formatter.h"

#include <utility>

#include "base/common/text_conversion.h"
#include "files/xml/xml_text_writer.h"

namespace Host {
namespace {

class XmlLogFormatter final : public LogFormatter {
public:
  explicit XmlLogFormatter(o_file& file) : File(file), Writer(file) {
    File.WriteChecked(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    Writer.StartElement("log");
  }

  void Begin(std::u16string_view name) override { Writer.StartElement(Common::Utf16ToUtf8(name)); }
  void End() override { Writer.EndElement(); }
  void Text(std::u16string_view text) override { Writer.WriteText(text); }

  void Finish() override {
    Writer.EndElement();
    File.WriteChecked("\r\n");  // As the writer ends its lines.
  }

private:
  o_file& File;
  XmlTextWriter Writer;
};

class TextLogFormatter final : public LogFormatter {
public:
  explicit TextLogFormatter(o_file& file) : File(file) {}

  void Begin(std::u16string_view name) override {
    EndLine();
    File.WriteChecked(Indent() + Common::Utf16ToUtf8(name) + ':');
    InLine = true;
    ++Depth;
  }

  void End() override {
    EndLine();
    --Depth;
  }

  /// Further lines are indented, so that none of them passes for a field.
  void Text(std::u16string_view text) override {
    while (!text.empty()) {
      const std::u16string_view line = text.substr(0, text.find(u'\n'));
      File.WriteChecked((InLine ? " " : Indent()) + Common::Utf16ToUtf8(line) + '\n');
      InLine = false;
      text.remove_prefix(std::min(line.size() + 1, text.size()));
    }
  }

  void Finish() override {}

private:
  std::string Indent() const { return std::string(2 * Depth, ' '); }

  void EndLine() {
    if (std::exchange(InLine, false))
      File.WriteChecked("\n");
  }

  o_file& File;
  std::size_t Depth = 0;
  bool InLine = false;
};

}  // namespace

std::unique_ptr<LogFormatter> CreateXmlLogFormatter(o_file& file) {
  return std::make_unique<XmlLogFormatter>(file);
}

std::unique_ptr<LogFormatter> CreateTextLogFormatter(o_file& file) {
  return std::make_unique<TextLogFormatter>(file);
}

}  // namespace Host
