#pragma once

#include <cstdint>

#include "enterprise/command_line/options/keyword_option.h"
#include "types/configuration.h"

// How an archive is written. The numbers of the enumerations are those that the services take.

namespace ArchiveManagement {
enum class ArchiveCompressionLevels : std::uint32_t { None, Normal, High, Max };
enum class SlicingRuleValues : std::uint32_t { Standard, AlwaysIncremental };
}  // namespace ArchiveManagement

namespace Crypto {
enum class Algorithm : std::uint32_t { None, Aes128, Aes192, Aes256, Gost28147 };
}

namespace CommandLine {

inline constexpr Keyword<ArchiveManagement::ArchiveCompressionLevels> CompressionKeywords[] = {
    {u"none", ArchiveManagement::ArchiveCompressionLevels::None},
    {u"normal", ArchiveManagement::ArchiveCompressionLevels::Normal},
    {u"high", ArchiveManagement::ArchiveCompressionLevels::High},
    {u"max", ArchiveManagement::ArchiveCompressionLevels::Max},
};

inline constexpr Keyword<Crypto::Algorithm> EncryptionKeywords[] = {
    {u"none", Crypto::Algorithm::None},
    {u"aes128", Crypto::Algorithm::Aes128},
    {u"aes192", Crypto::Algorithm::Aes192},
    {u"aes256", Crypto::Algorithm::Aes256},
    {u"gost28147-89", Crypto::Algorithm::Gost28147},
};

inline constexpr Keyword<ArchiveManagement::SlicingRuleValues> SlicingRuleKeywords[] = {
    {u"always_incremental", ArchiveManagement::SlicingRuleValues::AlwaysIncremental},
    {u"standard", ArchiveManagement::SlicingRuleValues::Standard},
};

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
  ArchiveFormatOption() : ValueOption("archive_format") {}
};

/// Which memory a forensic backup dumps into the archive.
struct ForensicOption final : KeywordOption<ForensicKeywords> {
  ForensicOption() : ValueOption("forensic") {}
};

}  // namespace CommandLine
