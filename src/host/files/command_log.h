#pragma once

#include <memory>

#include "base/common/error.h"
#include "base/common/shown_text.h"
#include "framework/host_api/environment_options.h"
#include "framework/host_api/file_opener.h"
#include "framework/host_api/output_writer.h"

namespace Host {

/// The file that --log names: the command as it was given, the fields that it writes, and how it
/// ended. This base keeps nothing, and stands in when no log was asked for.
///
///     <log>                                     command: eject tape --tape=7
///       <command>eject tape --tape=7</command>  status: failed
///       <status>failed</status>                 error:
///       <error>                                   code: 0x40011
///         <code>0x40011</code>                    text: Not found.
///         <text>Not found.</text>
///       </error>
///     </log>
class CommandLog : public CommandLine::OutputWriter {
public:
  virtual ~CommandLog() = default;

  void BeginElement(std::u16string_view) override {}
  void EndElement() override {}
  void WriteText(const CommandLine::OwnText&) override {}
  void WriteText(const CommandLine::SentText&) override {}

  /// Closes what the command left open, and adds its outcome with one "error" for each of the
  /// chain. Returns the first failure to write the log.
  [[nodiscard]] virtual Common::Error Finish(const Common::Error& /*outcome*/) { return {}; }
};

/// Writes the beginning at once, so that a log that cannot be written is thrown before any work is
/// done. `commandText` must hold no secret. The outcome's texts are written as `line`, the line of
/// the command's run, shows them; the log needs it for as long as it lives.
std::unique_ptr<CommandLog> OpenCommandLog(const CommandLine::LogSettings& settings,
                                           CommandLine::FileOpener& files,
                                           std::u16string_view commandText,
                                           const Common::ShownLine& line);
std::unique_ptr<CommandLog> OpenCommandLog(const CommandLine::LogSettings&,
                                           CommandLine::FileOpener&, std::u16string_view,
                                           const Common::ShownLine&&) = delete;

}  // namespace Host
