#pragma once

#include <string_view>

#include "framework/host_api/output_writer.h"

namespace CommandLine {

class TextView;

/// One named text among a command's results. An empty value is written too. A text of the
/// client's own is written as it stands, one that a service sent as the run's line shows it.
void WriteField(OutputWriter& writer, std::string_view name, const OwnText& value);
void WriteField(OutputWriter& writer, std::string_view name, const SentText& value);

/// The field "message".
void WriteMessage(OutputWriter& writer, const OwnText& text);
/// The same, and the user sees the text too.
void WriteMessageAndForward(OutputWriter& writer, TextView& view, const OwnText& text);

}  // namespace CommandLine
