#include "framework/addons_common/job_reporter.h"

#include <algorithm>
#include <ctime>

#include "framework/utils/time_text.h"
#include "messages/addons_common.h"

namespace CommandLine {

JobReporter::JobReporter(ViewFactory& views) : Views(views), StartTime(std::time(nullptr)) {}

void JobReporter::OnStarted(const Common::Guid& activity) {
  Views.CreateJobView()->ShowStarted(activity);
}

void JobReporter::OnProgress(std::uint32_t percent) {
  if (!Status)
    Status = Views.CreateStatusView();
  Status->ShowProgress(percent);
}

void JobReporter::OnMessage(std::u16string_view text) {
  if (Status)
    Status->ShowMessage(SentText(text));
}

void JobReporter::OnCompleted() {
  Status.reset();
  const std::int64_t elapsed = std::time(nullptr) - std::max<std::int64_t>(StartTime, 0);
  Views.CreateTextView()->Write(
      OwnText(u'\n' + (Messages::GetText(Msg::TotalTime) + Utils::FormatTime(elapsed)) + u'\n'));
}

}  // namespace CommandLine
