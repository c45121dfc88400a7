#include "files/ssl/asn1_time.h"

#include <chrono>
#include <optional>
#include <string_view>

#include <openssl/asn1.h>

#include "base/common/characters.h"
#include "files/ssl/error.h"

namespace Network {
namespace {

/// Two-digit years below this one belong to the 21st century.
constexpr int CenturyPivot = 50;

std::optional<int> TakeTwoDigits(std::string_view& text) {
  if (text.size() < 2 || !Common::IsAsciiDigit(text[0]) || !Common::IsAsciiDigit(text[1]))
    return std::nullopt;
  const int value = (text[0] - '0') * 10 + (text[1] - '0');
  text.remove_prefix(2);
  return value;
}

int RequireTwoDigits(std::string_view& text) {
  if (const auto value = TakeTwoDigits(text))
    return *value;
  throw Common::Error(Code::Failed);
}

int TakeYear(std::string_view& text, int type) {
  const int first = RequireTwoDigits(text);
  if (type == V_ASN1_UTCTIME)
    return first + (first < CenturyPivot ? 2000 : 1900);
  if (type == V_ASN1_GENERALIZEDTIME)
    return first * 100 + RequireTwoDigits(text);
  throw Common::Error(Code::Failed);
}

}  // namespace

std::int64_t ConvertTime(const ASN1_TIME& time) {
  using namespace std::chrono;

  std::string_view text(reinterpret_cast<const char*>(ASN1_STRING_get0_data(&time)),
                        ASN1_STRING_length(&time));
  const year timeYear(TakeYear(text, ASN1_STRING_type(&time)));
  const month timeMonth(RequireTwoDigits(text));
  if (!timeMonth.ok())
    throw Common::Error(Code::Failed);

  // The other fields are not checked: what exceeds its range carries over.
  milliseconds result = sys_days(timeYear / timeMonth / 1).time_since_epoch();
  result += days(RequireTwoDigits(text) - 1);
  result += hours(RequireTwoDigits(text));
  result += minutes(RequireTwoDigits(text));
  result += seconds(TakeTwoDigits(text).value_or(0));
  return result.count();
}

}  // namespace Network
