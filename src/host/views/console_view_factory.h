#pragma once

#include "framework/host_api/environment_options.h"
#include "framework/host_api/view_factory.h"
#include "host/console/console.h"

namespace Host {

struct ViewSettings {
  CommandLine::OutputFormat Format = CommandLine::OutputFormat::Formatted;
  bool ShowProgress = false;
};

/// The views of one command. They need the console, but not the factory, for as long as they live.
class ConsoleViewFactory final : public CommandLine::ViewFactory {
public:
  ConsoleViewFactory(Console& console, ViewSettings settings)
    : Screen(console), Settings(settings) {}

  std::unique_ptr<CommandLine::TextView> CreateTextView() override;
  std::unique_ptr<CommandLine::TextView> CreateNoticeView() override;
  std::unique_ptr<CommandLine::TablePrinter> CreateTablePrinter(
      CommandLine::TableLayout layout) override;
  std::unique_ptr<CommandLine::JobView> CreateJobView() override;
  std::unique_ptr<CommandLine::StatusView> CreateStatusView() override;
  std::unique_ptr<CommandLine::ErrorOutputView> CreateErrorOutputView() override;
  std::unique_ptr<CommandLine::LineInput> CreateLineInput() override;

private:
  Console& Screen;
  const ViewSettings Settings;
};

}  // namespace Host
