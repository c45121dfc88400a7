#include "files/ssl/uri.h"

#include "files/ssl/error.h"

namespace Network {
namespace {

constexpr std::u16string_view AuthorityMark = u"://";
constexpr std::size_t DriveColon = 1;

/// Cuts `text` before the first `mark`, and returns what followed it.
std::u16string_view CutAt(std::u16string_view& text, char16_t mark) {
  const std::size_t at = text.find(mark);
  if (at == text.npos)
    return {};
  const std::u16string_view rest = text.substr(at + 1);
  text = text.substr(0, at);
  return rest;
}

}  // namespace

void Uri::RemoveFragment() {
  if (Fragment.empty())
    return;
  Text.resize(Text.size() - Fragment.size() - 1);
  Fragment.clear();
}

Uri ParseUri(std::u16string_view text) {
  const std::size_t colon = text.find(u':');
  if (colon == text.npos || colon == DriveColon)
    return MakeFileUri(text);
  if (!text.substr(colon).starts_with(AuthorityMark))
    throw Common::Error(Code::BadLocation, text);

  std::u16string_view authority = text.substr(colon + AuthorityMark.size());
  std::u16string_view path = CutAt(authority, u'/');
  Uri uri;
  uri.Fragment = CutAt(path, u'#');
  uri.Query = CutAt(path, u'?');
  uri.Path = path;
  uri.Authority = authority;
  uri.Scheme = text.substr(0, colon);
  uri.Text = text;
  return uri;
}

Uri MakeFileUri(std::u16string_view path) {
  Uri uri;
  uri.Scheme = FileScheme;
  uri.Path = uri.Text = path;
  return uri;
}

}  // namespace Network
