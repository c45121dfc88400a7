#pragma once

#include "framework/host_api/environment_options.h"
#include "framework/options/keyword_option.h"
#include "framework/options/option_with_credentials.h"

namespace CommandLine {

/// "--log=path [--credentials=...]"
struct LogOption final : OptionWithCredentials<TextOption> {
  LogOption() : OptionWithCredentials("log") {}

  const auto& GetLog() const { return GetOption().Optional(); }
};

inline constexpr Keyword<LogFormat> LogFormatKeywords[] = {
    {u"structured", LogFormat::Structured}, {u"unstructured", LogFormat::Unstructured}};

struct LogFormatOption final : KeywordOption<LogFormatKeywords> {
  LogFormatOption() : ValueOption("log_format") {}
};

}  // namespace CommandLine
