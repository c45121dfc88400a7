// A backup's address read as an address, so that two spellings of one backup are known as one, and
// whether a backup lies in an archive, and an archive in a vault, is told by what the addresses
// name rather than by their letters.
//
// A backup's address is its vault's address, "#", and an archive locator of four components,
// "arl:/<location>/<machine>/<archive>/<backup id>"; an archive's is the same with three. Read so:
//  - The locator begins after the last "#" from which the rest reads as a URI of the scheme
//    "arl" (in any letter case) without an authority; what comes before is the vault's address.
//    An address without a vault names none, and reads as nothing here, but where an archive's
//    listing gives it: it then lies in that archive's vault.
//  - The vault's address is read as Common::Uri reads a location: a file path is a path, in which
//    no character is special; any other address is a URI. It names a place by its scheme, host,
//    port, path, query and fragment, decoded; its user is who logs on, not where. Its path is the
//    segments between its separators ("/", or "\" but on a Linux path, which begins with one "/",
//    names no host, not even as "/\x", and holds "\" in its names), each decoded by itself, empty
//    ones left out, and "." and ".." then resolved as RFC 3986 resolves them: a run of separators
//    is one, also before a "..", and one at the end is none. Letter case counts, but for the scheme
//    and the host. The secure zone is one vault by each of its names (NamesSecureZone,
//    uri_utility.h): each reads as "velt:/hsz" does.
//  - The locator's path is its segments between separators, each read by ReadLocatorComponent
//    (locator_component.h, beside the writer by which a service writes an archive's name there):
//    cut at its first ";" as written (what follows are the segment's parameters, which name
//    nothing; "%3B" is a character of the name), then decoded by itself; and "." and ".." resolved.
//    An escaped "/" stays within its segment. Empty segments count: "//" and a separator at the end
//    make a segment of no name, and a locator with a component of no name names no archive or
//    backup. The query and the fragment of the locator name nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Common {

/// A vault's address in the form in which two addresses of one place are equal.
struct VaultAddress {
  std::u16string Scheme;
  std::u16string Host;
  std::uint32_t Port = 0;
  /// Whether the path begins at a root: "/srv" does, "hsz" does not.
  bool Rooted = false;
  std::vector<std::u16string> Path;
  std::u16string Query;
  std::u16string Fragment;

  bool operator==(const VaultAddress&) const = default;
};

struct ArchiveAddress {
  VaultAddress Vault;
  /// The location, the machine and the archive, decoded, none of them empty.
  std::array<std::u16string, 3> Locator;

  bool operator==(const ArchiveAddress&) const = default;
};

struct BackupAddress {
  ArchiveAddress Archive;
  /// Decoded, and never empty.
  std::u16string Id;

  bool operator==(const BackupAddress&) const = default;
};

/// The address as one text, equal for two addresses exactly where they are equal, so that a key may
/// be found among others by it. What lies in the vault's folder is its text, "/" and more: each
/// segment is written with "%", "/", "\\", "?" and "#" escaped, after the scheme, "//", the host
/// and the port, and before "?" and the query, "#" and the fragment.
std::u16string WriteComparedText(const VaultAddress& vault);

/// Where the locator of an archive's or a backup's address begins, as the comment of the file says:
/// the "#" before it. None for any other text, such as a vault's address.
std::optional<std::size_t> FindLocatorMark(std::u16string_view text);

/// Whether what `inner` names lies in the place of `outer`: in a folder below it, or in that place
/// with more after it that `outer` lacks (a query, a fragment, or, with `more`, a locator after
/// it). One place is not within itself.
bool LiesWithin(const VaultAddress& inner, const VaultAddress& outer, bool more = false);

/// Nothing unless the text reads as an address, as the comment of the file says. Never fail.
std::optional<VaultAddress> ReadVaultAddress(std::u16string_view text);
std::optional<ArchiveAddress> ReadArchiveAddress(std::u16string_view text);
std::optional<BackupAddress> ReadBackupAddress(std::u16string_view text);

/// The address of a backup as an archive's listing gives it, which may be its locator alone, or
/// "#" and the locator: such a backup lies in the listed archive's vault, `vault`. Any other reads
/// as ReadBackupAddress reads it.
std::optional<BackupAddress> ReadListedBackupAddress(std::u16string_view text,
                                                     const VaultAddress& vault);

/// Reads the addresses of an archive's backups, where most are written as the archive's address,
/// "/" and the id: one so written, whose id needs no escape and is no dot segment, is read by a
/// comparison, and any other as ReadBackupAddress reads it.
class BackupAddressReader {
public:
  /// `archive` is the address of the archive as the service writes it.
  explicit BackupAddressReader(std::u16string_view archive);

  /// The id of a backup whose address is the archive's written, "/" and an id that reads as
  /// written: in the archive, `ReadBackupAddress(text)->Id`. Nothing for any other address, which
  /// may name a backup of this archive all the same.
  std::optional<std::u16string_view> IdWithin(std::u16string_view text) const;

private:
  /// The archive's address, and "/", where a backup's may be read by IdWithin; else empty.
  std::u16string Prefix;
};

}  // namespace Common
