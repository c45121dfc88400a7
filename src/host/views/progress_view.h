#pragma once

#include <optional>

#include "base/common/shown_text.h"
#include "framework/host_api/view_factory.h"
#include "host/console/console.h"

namespace Host {

/// An activity's start, progress and messages. On a terminal the progress is a bar that is redrawn;
/// elsewhere each new figure is a line. A service's message is shown as `line`, the line of the
/// command's run, shows it; the start, which the client tells of the activity's id, is written as
/// it stands.
class ProgressView final : public CommandLine::JobView, public CommandLine::StatusView {
public:
  /// A view that is not enabled shows nothing.
  ProgressView(Console& console, bool enabled, const Common::ShownLine& line)
    : Screen(console), Enabled(enabled), Line(line) {}
  ~ProgressView() override { Screen.EndStatusLine(); }

  void ShowStarted(const Common::Guid& activity) override;
  void ShowProgress(std::uint32_t percent) override;
  void ShowMessage(const CommandLine::SentText& text) override;

private:
  /// A line between the lines of progress, which is redrawn below it.
  void PrintLine(std::u16string_view shown);

  Console& Screen;
  const bool Enabled;
  const Common::ShownLine& Line;
  std::optional<std::uint32_t> Shown;
};

}  // namespace Host
