#pragma once

#include <string_view>

#include "framework/host_api/output_writer.h"

namespace CommandLine {

class TextView;

/// One named text among a command's results. An empty value is written too.
void WriteField(OutputWriter& writer, std::string_view name, std::u16string_view value);

/// The field "message".
void WriteMessage(OutputWriter& writer, std::u16string_view text);
/// The same, and the user sees the text too.
void WriteMessageAndForward(OutputWriter& writer, TextView& view, std::u16string_view text);

}  // namespace CommandLine
