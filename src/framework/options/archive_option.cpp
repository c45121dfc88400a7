/*
 * Works out the location, name and password that an archive ends up with, and rejects a missing
 * one where it is needed. A second archive settles each of the three by itself: its own where
 * given, else the source's. The checks read through the virtual getters, so they judge the result
 * after that fallback.
 */
#include "framework/options/archive_option.h"

#include "framework/utils/archive_extension.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/string_utils.h"
#include "messages/options.h"

namespace CommandLine {
namespace {

std::u16string RemoveArchiveExtension(const std::u16string& name) {
  return std::u16string(WithoutArchiveExtension(name));
}

}  // namespace

std::optional<std::u16string> ArchiveOption::GetArchiveName() const {
  if (!Name.IsGiven())
    return std::nullopt;
  return RemoveArchiveExtension(Name.Value().Typed());
}

std::u16string ArchiveOption::ShowArchiveName() const {
  return Name.IsGiven() ? RemoveArchiveExtension(Name.Shown().GetText()) : u"";
}

const LocationOption& SourceBasedArchiveOption::GetLocationOption() const {
  return Location.IsGiven() ? Location : Source.GetLocationOption();
}

std::optional<std::u16string> SourceBasedArchiveOption::GetArchiveName() const {
  // The qualified call skips virtual dispatch; a plain GetArchiveName() would call this override
  // again without end.
  return Name.IsGiven() ? ArchiveOption::GetArchiveName() : Source.GetArchiveName();
}

std::u16string SourceBasedArchiveOption::ShowArchiveName() const {
  return Name.IsGiven() ? ArchiveOption::ShowArchiveName() : Source.ShowArchiveName();
}

std::optional<std::u16string> SourceBasedArchiveOption::GetRawArchiveName() const {
  // Without --target_arc, OwnOnly gives nothing, while OwnOrSource gives the source's name without
  // its extension.
  return Mode == RawName::OwnOnly ? ArchiveOption::GetArchiveName() : GetArchiveName();
}

std::optional<std::u16string> SourceBasedArchiveOption::GetPassword() const {
  return Password.IsGiven() ? Password.Optional() : Source.GetPassword();
}

void ValidateArchiveOption(const ArchiveOption& archive) {
  // A name that was not given and one that is empty without its extension fail alike.
  if (archive.GetArchiveName().value_or(u"").empty())
    throw MakeMissingParameterError("arc", Code::MissingArchive);
  if (archive.GetLocationOption().GetUri().empty())
    throw MakeMissingParameterError("loc", Code::MissingLocation);
}

void ValidateTargetArchiveOption(const ArchiveOption& archive) {
  if (archive.GetLocationOption().GetUri().empty())
    throw MakeMissingParameterError("target", Code::MissingLocation);
}

void EnsureArchiveNameDoesntEndWithDigit(std::u16string_view name) {
  // Judges the end of the text as handed over: "set1" is refused but "set1.lmb" passes, so the
  // caller takes the extension off first.
  if (Utils::EndsWithDigit(name))
    throw Common::Error(Code::InvalidArchiveName, Msg::ArchiveNameEndsWithDigit);
}

}  // namespace CommandLine
