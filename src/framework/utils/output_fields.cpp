#include "framework/utils/output_fields.h"

#include "base/common/text_conversion.h"
#include "framework/host_api/view_factory.h"

namespace CommandLine {
namespace {

template <typename Text>
void WriteOneField(OutputWriter& writer, std::string_view name, const Text& value) {
  writer.BeginElement(Common::Utf8ToUtf16(name));
  writer.WriteText(value);
  writer.EndElement();
}

}  // namespace

void WriteField(OutputWriter& writer, std::string_view name, const OwnText& value) {
  WriteOneField(writer, name, value);
}

void WriteField(OutputWriter& writer, std::string_view name, const SentText& value) {
  WriteOneField(writer, name, value);
}

void WriteMessage(OutputWriter& writer, const OwnText& text) {
  WriteField(writer, "message", text);
}

void WriteMessageAndForward(OutputWriter& writer, TextView& view, const OwnText& text) {
  WriteMessage(writer, text);
  view.Write(text);
}

}  // namespace CommandLine
