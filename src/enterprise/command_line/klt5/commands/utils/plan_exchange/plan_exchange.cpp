#include "enterprise/command_line/klt5/commands/utils/plan_exchange/plan_exchange.h"

#include <exception>

#include <json/reader.h>
#include <json/writer.h>

#include "core/common/error_bytes.h"
#include "core/common/text_conversion.h"
#include "enterprise/command_line/klt5/commands/utils/plan_exchange/plan_error_codes.h"

namespace CommandLine {
namespace {

constexpr std::uint32_t Success = 200;

}  // namespace

Binding::RestResponse RequireSuccess(Binding::RestResponse response) {
  if (response.Status == Success)
    return response;
  const std::string_view body(reinterpret_cast<const char*>(response.Body.data()),
                              std::min(response.Body.size(), Common::MaxErrorTextBytes));
  throw Common::Error(Code::RestRequestFailed, Common::Utf8ToUtf16(body));
}

std::string ReindentJson(std::string_view body) {
  body = body.substr(0, body.find('\0'));
  Json::Value plan;
  Json::Reader reader;
  bool parsed = false;
  try {
    parsed = reader.parse(body.data(), body.data() + body.size(), plan, /*collectComments=*/true);
  } catch (const std::exception& tooDeep) {
    throw Common::Error(Code::RestRequestFailed, Common::Utf8ToUtf16(tooDeep.what()));
  }
  if (!parsed)
    throw Common::Error(Code::RestRequestFailed,
                        Common::Utf8ToUtf16(reader.getFormattedErrorMessages()));
  return Json::StyledWriter().write(plan);
}

}  // namespace CommandLine
