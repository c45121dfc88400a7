#include "command_shared/parsers/klt5_environment_options_parser.h"

#include "framework/utils/parameter_errors.h"

namespace CommandLine {
namespace {

constexpr Keyword<ServiceKind> ServiceKeywords[] = {
    {u"mms", ServiceKind::ManagedMachine},
    {u"hms", ServiceKind::ManagementServer},
    {u"hsn", ServiceKind::StorageNode},
};

constexpr Keyword<OutputFormat> OutputKeywords[] = {
    {u"formatted", OutputFormat::Formatted},
    {u"raw", OutputFormat::Raw},
};

}  // namespace

OutputFormat ConvertOutputFormat(std::u16string_view text, const Common::ShownOnAsking& shown) {
  return text.empty() ? OutputFormat::Formatted : ConvertListedKeyword<OutputKeywords>(text, shown);
}

KLT5EnvironmentOptionsParser::KLT5EnvironmentOptionsParser(OptionSource& options, bool creationFlag)
  : CreationFlag(creationFlag) {
  Consume(options, Host, Service, Log, LogForm, Output, Progress, Async, SilentMode, Force,
          ForceYes, Retry, Reboot);
  if (LogForm.IsGiven() && !Log.GetLog())
    throw MakeRequiresParameterError(LogForm.GetName(), Log.GetOption().GetName());
  Retry.Validate();
}

ConnectionSettings KLT5EnvironmentOptionsParser::GetConnectionSettings() const {
  const auto credentials = Host.GetCredentials().value_or(Common::Credentials{});
  return {.Host = Host.GetHost().value_or(u"localhost").Typed(),
          .UserName = credentials.UserName,
          .Password = credentials.Password,
          .RenewHashCache = Host.GetRenewHashCache(),
          .ShownHost = Host.GetHost() ? Host.GetOption().Shown().GetText() : std::u16string()};
}

ServiceKind KLT5EnvironmentOptionsParser::GetServiceKind() const {
  if (!Service.IsGiven())
    return ServiceKind::ManagedMachine;
  return FindKeyword(ServiceKeywords, Service.Value().Typed()).value_or(ServiceKind::Unknown);
}

LogSettings KLT5EnvironmentOptionsParser::GetLogSettings() const {
  const auto credentials = Log.GetCredentials().value_or(Common::Credentials{});
  return {.Path = Log.GetOption().Typed(),
          .UserName = credentials.UserName,
          .Password = credentials.Password,
          .Format = LogForm.ValueOr(LogFormat::Structured)};
}

OutputFormat KLT5EnvironmentOptionsParser::GetOutputFormat() const {
  return Output.ValueOr(OutputFormat::Formatted);
}

std::u16string KLT5EnvironmentOptionsParser::GetForceAnswer() const {
  return ForceYes.IsEnabled() ? u"yes" : Force.ValueOr({}).Typed();
}

}  // namespace CommandLine
