#pragma once

#include <optional>

#include "base/common/shown_text.h"
#include "framework/host_api/view_factory.h"
#include "host/console/console.h"

namespace Host {

/// An activity's start, progress and messages. On a terminal the progress is a bar that is redrawn;
/// elsewhere each new figure is a line. A service's message is shown as `line`, the line of the
/// command's run, shows it.
class ProgressView final : public CommandLine::JobView, public CommandLine::StatusView {
public:
  /// A view that is not enabled shows nothing.
  ProgressView(Console& console, bool enabled, const Common::ShownLine& line)
    : Screen(console), Enabled(enabled), Line(line) {}
  ~ProgressView() override { Screen.EndStatusLine(); }

  void ShowStarted(const Common::Guid& activity) override;
  void ShowProgress(std::uint32_t percent) override;
  void ShowMessage(std::u16string_view text) override;

private:
  Console& Screen;
  const bool Enabled;
  const Common::ShownLine& Line;
  std::optional<std::uint32_t> Shown;
};

}  // namespace Host
