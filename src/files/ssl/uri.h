#pragma once

#include <string>
#include <string_view>

namespace Network {

inline constexpr std::u16string_view FileScheme = u"file";

/// Where certificates are kept. Each part is a slice of the text; nothing is unescaped.
///
/// A text without a scheme, or with a drive letter, is the path of a "file" URI. Otherwise the
/// path starts after the slash that ends the authority: file:///a.pem is relative to the working
/// directory, and file:////a.pem is absolute.
class Uri {
public:
  const std::u16string& GetScheme() const { return Scheme; }
  const std::u16string& GetAuthority() const { return Authority; }
  const std::u16string& GetPath() const { return Path; }
  const std::u16string& GetQuery() const { return Query; }
  const std::u16string& GetFragment() const { return Fragment; }
  const std::u16string& ToString() const { return Text; }

  void RemoveFragment();

private:
  friend Uri ParseUri(std::u16string_view text);
  friend Uri MakeFileUri(std::u16string_view path);

  std::u16string Scheme;
  std::u16string Authority;
  std::u16string Path;
  std::u16string Query;
  std::u16string Fragment;
  std::u16string Text;
};

/// Throws `Code::BadLocation` when "//" does not follow the scheme.
Uri ParseUri(std::u16string_view text);

/// The "file" URI of `path`, in which ':', '?' and '#' are ordinary characters.
Uri MakeFileUri(std::u16string_view path);

}  // namespace Network
