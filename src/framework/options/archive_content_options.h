/*
 * Turns the words that a user types for how an archive is written into the enumeration values that
 * the services take. Each keyword table is the template argument of an option type, so a word or
 * its value is changed in the table and not in the type. Two of the types also fix the name of
 * their option; the aliases fix none.
 */
#pragma once

#include <cstdint>

#include "framework/options/keyword_option.h"
#include "types/archive_encoding.h"
#include "types/configuration.h"

// How an archive is written. The numbers of the enumerations are those that the services take.

namespace ArchiveManagement {
// The numbers follow from position, None = 0 up to Max = 3, so a level inserted or moved would
// change the number of those after it.
enum class ArchiveCompressionLevels : std::uint32_t { None, Normal, High, Max };
enum class SlicingRuleValues : std::uint32_t { Standard, AlwaysIncremental };
}  // namespace ArchiveManagement

namespace Crypto {
/// GOST 28147-89 has no text on the wire, and travels as its number.
inline constexpr Algorithm Gost28147 = static_cast<Algorithm>(4);
}  // namespace Crypto

namespace CommandLine {

inline constexpr Keyword<ArchiveManagement::ArchiveCompressionLevels> CompressionKeywords[] = {
    {u"none", ArchiveManagement::ArchiveCompressionLevels::None},
    {u"normal", ArchiveManagement::ArchiveCompressionLevels::Normal},
    {u"high", ArchiveManagement::ArchiveCompressionLevels::High},
    {u"max", ArchiveManagement::ArchiveCompressionLevels::Max},
};

inline constexpr Keyword<Crypto::Algorithm> EncryptionKeywords[] = {
    {u"none", Crypto::Algorithm::CRYPT_NONE},     {u"aes128", Crypto::Algorithm::CRYPT_AES128},
    {u"aes192", Crypto::Algorithm::CRYPT_AES192}, {u"aes256", Crypto::Algorithm::CRYPT_AES256},
    {u"gost28147-89", Crypto::Gost28147},
};

// Each word is paired with a named value, not by position: always_incremental stands first here
// yet gives 1, and standard gives 0.
inline constexpr Keyword<ArchiveManagement::SlicingRuleValues> SlicingRuleKeywords[] = {
    {u"always_incremental", ArchiveManagement::SlicingRuleValues::AlwaysIncremental},
    {u"standard", ArchiveManagement::SlicingRuleValues::Standard},
};

// The digits are words, not numbers to parse: "12" gives Version12 because its row says so.
inline constexpr Keyword<ConfigurationManagement::ArchiveFormats> ArchiveFormatKeywords[] = {
    {u"11", ConfigurationManagement::ArchiveFormats::Version11},
    {u"12", ConfigurationManagement::ArchiveFormats::Version12},
    {u"auto", ConfigurationManagement::ArchiveFormats::Automatic},
};

inline constexpr Keyword<ConfigurationManagement::DumpTypes> ForensicKeywords[] = {
    {u"raw", ConfigurationManagement::DumpTypes::Raw},
    {u"kernel", ConfigurationManagement::DumpTypes::Kernel},
};

using CompressionOption = KeywordOption<CompressionKeywords>;
using EncryptionOption = KeywordOption<EncryptionKeywords>;
using SlicingRuleOption = ListedKeywordOption<SlicingRuleKeywords>;

struct ArchiveFormatOption final : KeywordOption<ArchiveFormatKeywords> {
  // ValueOption names the direct base, the type that KeywordOption<ArchiveFormatKeywords> stands
  // for.
  ArchiveFormatOption() : ValueOption("archive_format") {}
};

/// Which memory a forensic backup dumps into the archive.
struct ForensicOption final : KeywordOption<ForensicKeywords> {
  ForensicOption() : ValueOption("forensic") {}
};

}  // namespace CommandLine
