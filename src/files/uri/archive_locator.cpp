#include "files/uri/archive_locator.h"

#include "base/common/trace.h"

namespace Common {
namespace {

std::vector<std::u16string> SplitComponents(std::u16string_view body) {
  std::vector<std::u16string> components;
  while (components.size() + 1 < ArchiveLocator::MaxComponents) {
    const std::size_t slash = body.find(u'/');
    if (slash == body.npos)
      break;
    components.emplace_back(body.substr(0, slash));
    body.remove_prefix(slash + 1);
  }
  if (!body.empty())
    components.emplace_back(body);
  return components;
}

std::u16string_view WithoutFragment(std::u16string_view text) {
  return text.substr(0, text.find(u'#'));
}

}  // namespace

std::u16string ArchiveLocator::GetFourthComponent() const {
  return Components.size() >= 4 ? Components[3] : std::u16string();
}

ArchiveLocator ParseArchiveLocator(std::u16string_view text) {
  ArchiveLocator locator;
  if (!text.starts_with(ArchiveLocator::Prefix))
    return locator;
  text.remove_prefix(ArchiveLocator::Prefix.size());

  const std::size_t queryMark = text.find(u'?');
  if (queryMark == text.npos) {
    locator.Components = SplitComponents(WithoutFragment(text));
    return locator;
  }
  locator.Components = SplitComponents(text.substr(0, queryMark));
  try {
    Uri::ParseQuery(Uri::DecodeText(WithoutFragment(text.substr(queryMark + 1))), locator.Query);
  } catch (const Error& error) {
    TraceError(TraceLevel::Debug, error);
  }
  return locator;
}

}  // namespace Common
