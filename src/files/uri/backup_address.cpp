#include "files/uri/backup_address.h"

#include <algorithm>

#include "base/common/characters.h"
#include "base/common/error.h"
#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "files/uri/character_sets.h"
#include "files/uri/locator_component.h"
#include "files/uri/uri.h"
#include "files/uri/uri_utility.h"

namespace Common {
namespace {

constexpr std::u16string_view LocatorScheme = u"arl";
constexpr std::size_t ArchiveComponents = 3;

bool IsDotSegment(std::u16string_view segment) {
  return segment == u"." || segment == u"..";
}

/// Whether the text is a path of a Linux machine, which begins with one "/" (two name a share's
/// host): there "\\" is a character of a name, and only "/" separates.
bool IsLinuxPath(std::u16string_view text) {
  return text.starts_with(u'/') && !text.starts_with(u"//");
}

bool IsLinuxSeparator(char16_t c) {
  return c == u'/';
}

/// The segments of a written path, between its separators: a rooted path's first is empty.
std::vector<std::u16string_view> SplitSegments(std::u16string_view path,
                                               bool (*isSeparator)(char16_t) = Uri::IsSlash) {
  std::vector<std::u16string_view> segments;
  for (std::size_t start = 0;;) {
    const auto end = std::find_if(path.begin() + start, path.end(), isSeparator);
    segments.push_back(path.substr(start, end - (path.begin() + start)));
    if (end == path.end())
      return segments;
    start = end - path.begin() + 1;
  }
}

/// The decoded segments, "." and ".." resolved as RFC 3986 resolves them: one that ends the path
/// leaves an empty segment in its place.
std::vector<std::u16string> Resolve(std::vector<std::u16string> segments) {
  std::vector<std::u16string> resolved;
  for (std::size_t index = 0; index < segments.size(); ++index) {
    std::u16string& segment = segments[index];
    if (!IsDotSegment(segment)) {
      resolved.push_back(std::move(segment));
      continue;
    }
    if (segment == u".." && !resolved.empty())
      resolved.pop_back();
    if (index + 1 == segments.size())
      resolved.emplace_back();
  }
  return resolved;
}

/// Whether the text writes an authority, empty or not: "//" after its scheme, or at its start.
bool WritesAuthority(std::u16string_view text, std::u16string_view scheme) {
  std::u16string_view rest = text;
  if (text.size() > scheme.size() && text[scheme.size()] == u':' &&
      ToAsciiLowerText(text.substr(0, scheme.size())) == scheme)
    rest = text.substr(scheme.size() + 1);
  return rest.size() >= 2 && Uri::IsSlash(rest[0]) && Uri::IsSlash(rest[1]);
}

std::optional<Uri> ReadUri(std::u16string_view text) {
  if (text.empty())
    return std::nullopt;
  try {
    return Uri(text);
  } catch (const Error&) {
    return std::nullopt;
  }
}

/// A locator: read as a URI of the scheme, with no host, whose path is rooted.
struct Locator {
  std::vector<std::u16string> Components;
  /// Whether a backup's address can be this one's, "/" and an id, as BackupAddressReader reads it.
  bool Extensible = false;
};

std::optional<Locator> ReadLocator(std::u16string_view text) {
  const std::optional<Uri> uri = ReadUri(text);
  if (!uri || uri->GetScheme() != LocatorScheme || !uri->GetHost().empty() ||
      uri->GetPort() != UriParts::NoPort || !uri->GetUserInfo().empty())
    return std::nullopt;
  std::vector<std::u16string_view> written = SplitSegments(uri->GetWrittenPath());
  if (written.size() < 2 || !written.front().empty())
    return std::nullopt;
  written.erase(written.begin());
  std::vector<std::u16string> decoded;
  bool dots = false;
  for (const std::u16string_view segment : written) {
    std::optional<std::u16string> name = ReadLocatorComponent(segment);
    if (!name)
      return std::nullopt;
    dots = dots || IsDotSegment(*name);
    decoded.push_back(std::move(*name));
  }
  // Written with no query and no fragment at all: an empty query ("?") would take what follows.
  const bool bare = !dots && text.find_first_of(u"?#") == std::u16string_view::npos;
  Locator locator{.Components = Resolve(std::move(decoded))};
  if (std::ranges::any_of(locator.Components, &std::u16string::empty))
    return std::nullopt;
  locator.Extensible = bare && written.size() == ArchiveComponents;
  return locator;
}

/// Where the locator of the text begins, as the comment of the header says, and the locator.
struct Split {
  std::u16string_view Vault;
  Locator Found;
};

std::optional<Split> SplitAtLocator(std::u16string_view text) {
  const std::optional<std::size_t> mark = FindLocatorMark(text);
  if (!mark)
    return std::nullopt;
  std::optional<Locator> locator = ReadLocator(text.substr(*mark + 1));
  if (!locator)
    return std::nullopt;
  return Split{text.substr(0, *mark), std::move(*locator)};
}

std::optional<ArchiveAddress> ArchiveOf(const Split& split, std::size_t extra) {
  const std::vector<std::u16string>& components = split.Found.Components;
  if (components.size() != ArchiveComponents + extra)
    return std::nullopt;
  std::optional<VaultAddress> vault = ReadVaultAddress(split.Vault);
  if (!vault)
    return std::nullopt;
  return ArchiveAddress{.Vault = std::move(*vault),
                        .Locator = {components[0], components[1], components[2]}};
}

/// An id that reads as it is written: characters that no URI escapes, and no dot segment.
bool IsPlainId(std::u16string_view id) {
  return !id.empty() && !IsDotSegment(id) && std::ranges::all_of(id, [](char16_t c) {
    return c < 0x80 && (IsAsciiLetter(c) || IsAsciiDigit(c) || UriSyntax::IsOneOf(c, "-._~"));
  });
}

}  // namespace

std::optional<std::size_t> FindLocatorMark(std::u16string_view text) {
  for (std::size_t mark = text.rfind(u'#'); mark != std::u16string_view::npos && mark > 0;
       mark = text.rfind(u'#', mark - 1)) {
    // Only a URI of the scheme stops the search: whatever else follows is the vault's fragment.
    const std::optional<Uri> uri = ReadUri(text.substr(mark + 1));
    if (uri && uri->GetScheme() == LocatorScheme)
      return mark;
  }
  return std::nullopt;
}

bool LiesWithin(const VaultAddress& inner, const VaultAddress& outer, bool more) {
  if (inner.Scheme != outer.Scheme || inner.Host != outer.Host || inner.Port != outer.Port ||
      inner.Rooted != outer.Rooted || !outer.Fragment.empty() ||
      inner.Path.size() < outer.Path.size() ||
      !std::equal(outer.Path.begin(), outer.Path.end(), inner.Path.begin()))
    return false;
  if (inner.Path.size() > outer.Path.size())
    return outer.Query.empty();
  if (outer.Query.empty())
    return !inner.Query.empty() || !inner.Fragment.empty() || more;
  return inner.Query == outer.Query && (!inner.Fragment.empty() || more);
}

std::u16string WriteComparedText(const VaultAddress& vault) {
  const auto put = [](std::u16string& text, std::u16string_view part) {
    for (const char16_t c : part) {
      if (UriSyntax::IsOneOf(c, "%/\\?#")) {
        constexpr std::u16string_view Digits = u"0123456789ABCDEF";
        text += {u'%', Digits[c >> 4], Digits[c & 0xF]};
      } else {
        text += c;
      }
    }
  };
  std::u16string text = vault.Scheme + u"://" + vault.Host;
  if (vault.Port != UriParts::NoPort)
    text += u':' + Common::ToDecimalText(vault.Port);
  // A path that is not rooted is written as one that is not.
  if (!vault.Rooted)
    text += u'.';
  for (const std::u16string& segment : vault.Path) {
    text += u'/';
    put(text, segment);
  }
  if (!vault.Query.empty()) {
    text += u'?';
    put(text, vault.Query);
  }
  if (!vault.Fragment.empty()) {
    text += u'#';
    put(text, vault.Fragment);
  }
  return text;
}

std::optional<VaultAddress> ReadVaultAddress(std::u16string_view text) {
  // The secure zone is one vault, whichever of its names the text is.
  const std::optional<Uri> uri = ReadUri(NamesSecureZone(text) ? SecureZoneLocation : text);
  if (!uri)
    return std::nullopt;
  // A host's letter case does not count, in any script and also where an escape gives the letter:
  // it is folded, as lowering would leave the final sigma of "ας" apart from the "ασ" of "ΑΣ".
  std::u16string host = uri->GetHost();
  if (!FoldCaseInPlace(host))
    return std::nullopt;
  // A file URI's "localhost" is this machine, which no host names as well (RFC 8089).
  if (uri->GetScheme() == u"file" && host == u"localhost")
    host.clear();
  VaultAddress vault{.Scheme = uri->GetScheme(),
                     .Host = std::move(host),
                     .Port = uri->GetPort(),
                     .Query = uri->GetQuery(),
                     .Fragment = uri->GetFragment()};
  std::vector<std::u16string> decoded;
  if (IsLinuxPath(text) && !NamesSecureZone(text)) {
    // A Linux path is a path from the root, in which only "/" separates: the "\" of "/\x"
    // begins a name, where the URI's grammar would take "x" for a host.
    vault.Host.clear();
    vault.Port = UriParts::NoPort;
    vault.Rooted = true;
    for (const std::u16string_view segment : SplitSegments(text, IsLinuxSeparator))
      decoded.emplace_back(segment);
  } else {
    const std::u16string& path = uri->GetWrittenPath();
    // A path after an authority, such as a host, begins at its root whether or not a separator is
    // written: "file://" is "file:///".
    vault.Rooted = !vault.Host.empty() || WritesAuthority(text, vault.Scheme) ||
                   (!path.empty() && Uri::IsSlash(path.front()));
    try {
      for (const std::u16string_view segment : SplitSegments(path))
        decoded.push_back(Uri::DecodeText(segment));
    } catch (const Error&) {
      return std::nullopt;
    }
  }
  // A run of separators is one before ".." leads up: "/s//.." is the root, not "/s".
  std::erase_if(decoded, &std::u16string::empty);
  vault.Path = Resolve(std::move(decoded));
  std::erase_if(vault.Path, &std::u16string::empty);
  return vault;
}

std::optional<ArchiveAddress> ReadArchiveAddress(std::u16string_view text) {
  const std::optional<Split> split = SplitAtLocator(text);
  return split ? ArchiveOf(*split, 0) : std::nullopt;
}

std::optional<BackupAddress> ReadBackupAddress(std::u16string_view text) {
  const std::optional<Split> split = SplitAtLocator(text);
  if (!split)
    return std::nullopt;
  std::optional<ArchiveAddress> archive = ArchiveOf(*split, 1);
  if (!archive)
    return std::nullopt;
  return BackupAddress{.Archive = std::move(*archive), .Id = split->Found.Components.back()};
}

std::optional<BackupAddress> ReadListedBackupAddress(std::u16string_view text,
                                                     const VaultAddress& vault) {
  if (FindLocatorMark(text))
    return ReadBackupAddress(text);
  // The locator alone, or after a "#" with no vault before it; a "#" within it begins its fragment.
  const std::optional<Locator> locator =
      ReadLocator(text.starts_with(u'#') ? text.substr(1) : text);
  if (!locator || locator->Components.size() != ArchiveComponents + 1)
    return std::nullopt;
  const std::vector<std::u16string>& components = locator->Components;
  return BackupAddress{
      .Archive = {.Vault = vault, .Locator = {components[0], components[1], components[2]}},
      .Id = components.back()};
}

BackupAddressReader::BackupAddressReader(std::u16string_view archive) {
  const std::optional<Split> split = SplitAtLocator(archive);
  if (split && split->Found.Extensible && ArchiveOf(*split, 0))
    Prefix = std::u16string(archive) + u'/';
}

std::optional<std::u16string_view> BackupAddressReader::IdWithin(std::u16string_view text) const {
  if (Prefix.empty() || !text.starts_with(Prefix))
    return std::nullopt;
  const std::u16string_view id = text.substr(Prefix.size());
  if (!IsPlainId(id))
    return std::nullopt;
  return id;
}

}  // namespace Common
