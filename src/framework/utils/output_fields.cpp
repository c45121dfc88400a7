#include "framework/utils/output_fields.h"

#include "base/common/text_conversion.h"
#include "framework/host_api/view_factory.h"

namespace CommandLine {

void WriteField(OutputWriter& writer, std::string_view name, std::u16string_view value) {
  writer.BeginElement(Common::Utf8ToUtf16(name));
  writer.WriteText(value);
  writer.EndElement();
}

void WriteMessage(OutputWriter& writer, std::u16string_view text) {
  WriteField(writer, "message", text);
}

void WriteMessageAndForward(OutputWriter& writer, TextView& view, std::u16string_view text) {
  WriteMessage(writer, text);
  view.Write(text);
}

}  // namespace CommandLine
