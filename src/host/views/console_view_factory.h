#pragma once

#include "framework/host_api/environment_options.h"
#include "framework/host_api/view_factory.h"
#include "host/console/console.h"

namespace Host {

struct ViewSettings {
  CommandLine::OutputFormat Format = CommandLine::OutputFormat::Formatted;
  bool ShowProgress = false;
};

/// The views of one command's run, which show every text of it as `line`, the line of that run,
/// shows it. They need the console and the line, but not the factory, for as long as they live.
class ConsoleViewFactory final : public CommandLine::ViewFactory {
public:
  ConsoleViewFactory(Console& console, ViewSettings settings, const Common::ShownLine& line)
    : Screen(console), Settings(settings), Line(line) {}
  ConsoleViewFactory(Console&, ViewSettings, const Common::ShownLine&&) = delete;

  std::unique_ptr<CommandLine::TextView> CreateTextView() override;
  std::unique_ptr<CommandLine::TextView> CreateNoticeView() override;
  std::unique_ptr<CommandLine::TablePrinter> CreateTablePrinter(
      CommandLine::TableLayout layout) override;
  std::unique_ptr<CommandLine::JobView> CreateJobView() override;
  std::unique_ptr<CommandLine::StatusView> CreateStatusView() override;
  std::unique_ptr<CommandLine::ErrorOutputView> CreateErrorOutputView() override;
  std::unique_ptr<CommandLine::LineInput> CreateLineInput() override;
  const Common::ShownLine& GetShownLine() const override { return Line; }

private:
  Console& Screen;
  const ViewSettings Settings;
  const Common::ShownLine& Line;
};

}  // namespace Host
