#include "framework/addons_common/klt5_common_executor.h"

#include <algorithm>
#include <typeinfo>

#include "framework/addons_common/help_text.h"
#include "framework/host_api/execution_context.h"
#include "framework/options/option_checks.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/known_option_names.h"

namespace CommandLine {
namespace {

constexpr std::uint32_t ExecutorId = 1;

std::u16string_view TextOf(std::optional<Common::MessageId> message) {
  return message ? Messages::GetText(*message) : u"";
}

}  // namespace

std::uint32_t KLT5CommonExecutor::GetId() const {
  return ExecutorId;
}

void KLT5CommonExecutor::AttachHost(const Core::AddonAttachInfo& info) {
  Common::SetTraceThreshold(info.TraceLevel);
}

void* KLT5CommonExecutor::CastTo(std::string_view typeName) {
  return typeName == typeid(CommandExecutor*).name() ? static_cast<CommandExecutor*>(this)
                                                     : nullptr;
}

CommandWords KLT5CommonExecutor::GetWords() const {
  std::array<std::string_view, CommandWordList::MaxSize> words;
  std::size_t count = 0;
  while (count < words.size() && !Entry.Info.Word(count).empty()) {
    words[count] = Entry.Info.Word(count);
    ++count;
  }
  return {.Set = ProductCommandSet,
          .Words = std::span<const std::string_view>(words.data(), count)};
}

std::u16string KLT5CommonExecutor::GetDescription() const {
  const ExecutorRow& info = Entry.Info;
  if (!info.Description && !info.Parameters)
    return {};
  return ComposeHelpText(TextOf(info.Description), TextOf(info.Parameters));
}

Common::Error KLT5CommonExecutor::Run(ExecutionContext& context) {
  try {
    if (Entry.Load)
      Entry.Load();
    Entry.Execute(context);
    return {};
  } catch (const OptionsRefused& refused) {
    // An option given twice, or one whose value a consumer refused, is named already.
    const Common::ErrorCode code = refused.Refusal.GetCode();
    if (code != Code::InvalidParameter && code != Code::UnexpectedParameter) {
      try {
        RefuseUnknownOption(context.GetOptions(),
                            KnownOptionNames(*this, context.GetAddonSource()));
      } catch (const Common::Error& unknown) {
        return unknown;
      }
    }
    return refused.Refusal;
  } catch (const Common::Error& error) {
    return error;
  }
}

}  // namespace CommandLine
