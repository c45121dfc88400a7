/*
 * Checks how values typed on a command line are read and printed again: sizes, dates, time spans,
 * GUIDs, disks and volumes. Most cases stand in tables, and many put the text into the failure
 * message, so that a broken case can be found. Refusals are held to their error code, and in two
 * places to their full wording. A volume's text that fits no form often becomes an alias instead
 * of an error, so the tests also fix where the one ends and the other begins.
 */
#include "base/common/text_conversion.h"
#include "framework/utils/size.h"
#include "framework/utils/time_text.h"
#include "framework/utils/value_text.h"
#include "framework/utils/volume_variant.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

using namespace Utils;
using enum SizeMeasureUnit;

constexpr Common::Guid Id = Common::MakeGuid("0B781614-5AED-4A10-9B79-0A607CB7EEAE");

/// A span read as an option reads it, quoted in its refusal as `shown`.
std::uint32_t SpanOf(std::u16string_view text, std::u16string_view shown = u"*") {
  // What is parsed and what is quoted are passed separately, so a refusal can show 'password=*'
  // for a typed "password=pw".
  return ParseTimeSpanSeconds(text,
                              Common::ShownAlready(Common::ShownValue(std::u16string(shown))));
}

/// A size read as an option reads it, quoted in its refusal as `shown`.
Size ReadSizeShown(std::u16string_view text, std::u16string_view shown = u"*") {
  return StringToSize(text, Common::ShownAlready(Common::ShownValue(std::u16string(shown))));
}

TEST(Size, ReadsANumberWithItsUnit) {
  // A number without a unit counts megabytes: 100 is 100 * 1048576 = 104857600 bytes. Sectors stay
  // a count of sectors, for their size is not known while reading.
  const std::pair<const char16_t*, Size> cases[] = {
      {u"100", {104857600, Bytes}},    {u"100MB", {104857600, Bytes}},
      {u"1.5gb", {1610612736, Bytes}}, {u"0.5", {524288, Bytes}},
      {u"2 kb", {2048, Bytes}},        {u"1tb", {1099511627776, Bytes}},
      {u"512bytes", {512, Bytes}},     {u"512byte", {512, Bytes}},
      {u"2048s", {2048, Sectors}},     {u"3 Sectors", {3, Sectors}},
  };
  for (const auto& [text, size] : cases)
    EXPECT_EQ(ReadSizeShown(text), size) << Common::Utf16ToUtf8(text);

  // A unit must be whole, so "10g" fails, and a comma is no decimal point. 20000000tb is about
  // 2.2e19 bytes, more than 64 bits hold.
  for (const auto text : {u"", u"gb", u"-1", u"-5s", u"10g", u"10gbs", u"1,5gb", u"20000000tb",
                          u"99999999999999999999", u"∞", u"NaN"}) {
    SCOPED_TRACE(Common::Utf16ToUtf8(text));
    EXPECT_ERROR(0x1510024, ReadSizeShown(text));
  }
  // Its refusal quotes the size as it is shown.
  EXPECT_EQ(
      Testing::ErrorOf([] { ReadSizeShown(u"1qb--password=pw", u"1qb--password=*"); }).GetText(),
      u"Cannot parse size: '1qb--password=*'.");
}

TEST(Size, ConvertsAndPrintsWithoutWrapping) {
  EXPECT_EQ(SizeToBytes({3, Sectors}, 4096), 12288u);
  // The sector size plays no part for other units: 5 * 2^30 bytes.
  EXPECT_EQ(SizeToBytes({5, StringToSizeMeasureUnit(u"GB")}, 512), 5368709120u);
  // 2^55 sectors of 2^9 bytes are 2^64 bytes, one more than the largest 64-bit number, and would
  // wrap to 0.
  EXPECT_ERROR(0x1510019, SizeToBytes({1ull << 55, Sectors}, 512));
  // The reader of a unit alone does not take "tb", though a size may be written with it.
  EXPECT_ERROR(0x1510019, StringToSizeMeasureUnit(u"tb"));

  // The amount is in bytes and the unit is the one to print in. 1000 / 512 is 1.95, shown as 2 and
  // not cut to 1.
  EXPECT_EQ(SizeToString(1000, Sectors, 512), u"2 sectors");
  EXPECT_EQ(SizeToString(1024000, Sectors, 512), u"2,000 sectors");
  // 1536000 / 1048576 is 1.46484, rounded to three decimals.
  EXPECT_EQ(SizeToString(1536000, Megabytes, 512), u"1.465 MB");
  // A sector size of zero is refused before it could divide.
  EXPECT_ERROR(0x1510019, SizeToString(1, Sectors, 0));
}

TEST(TimeText, PrintsInstantsAndDurations) {
  // Seconds from the start of 1970, negative before it. Zero prints as blank although its
  // neighbours 1 and -1 print, and so does whatever lies past the last instant.
  const std::pair<std::int64_t, const char16_t*> instants[] = {
      {1580526245, u"01.02.2020 03:04:05"},
      {1, u"01.01.1970 00:00:01"},
      {-1, u"31.12.1969 23:59:59"},
      // The first and the last instant of a DateTime.
      {-11644473600, u"01.01.1601 00:00:00"},
      {922337189107199, u"31.12.29229671 23:59:59"},
      {922337189107200, u""},
      {0, u""},
      {INT64_MAX, u""},
  };
  for (const auto& [seconds, text] : instants) {
    EXPECT_EQ(FormatDateTimeUtc(seconds), text) << seconds;
    // The appending form must keep what the cell already holds, and adds nothing for a blank time.
    std::u16string cell = u"at ";
    AppendDateTime(cell, seconds, Common::TimeKind::Utc);
    EXPECT_EQ(cell, u"at " + std::u16string(text)) << seconds;
  }
  EXPECT_EQ(FormatDateTime(0), u"");
  EXPECT_EQ(FormatDateTime(INT64_MAX), u"");

  // Hours run on past a day instead of turning into days: 90061 is 25 * 3600 + 61. A negative span
  // shows as zero.
  const std::pair<std::int64_t, const char16_t*> spans[] = {
      {0, u"00:00:00"},
      {90061, u"25:01:01"},
      {360000, u"100:00:00"},
      {-3, u"00:00:00"},
      {INT64_MAX, u"2562047788015215:30:07"},
  };
  for (const auto& [seconds, text] : spans) {
    EXPECT_EQ(FormatTime(seconds), text) << seconds;
    std::u16string cell = u"for ";
    AppendTime(cell, seconds);
    EXPECT_EQ(cell, u"for " + std::u16string(text)) << seconds;
  }
}

TEST(TimeText, ReadsDatesAndSpans) {
  for (const auto text : {u"1.2.2020", u"29.02.2020"})
    EXPECT_TRUE(IsValidDateText(text));
  // 2021 has no 29 February. U+0131 has the low byte 0x31, the digit '1', so a reader that
  // narrowed its characters would take it for a date.
  for (const auto text : {u"29.02.2021", u"01.13.2020", u"2020-02-01", u"1.2", u"\u0131.2.2020"})
    EXPECT_FALSE(IsValidDateText(text));

  EXPECT_EQ(SpanOf(u"90"), 90u);
  EXPECT_EQ(SpanOf(u"30s"), 30u);
  EXPECT_EQ(SpanOf(u"2m"), 120u);
  EXPECT_EQ(SpanOf(u"1.5h"), 5400u);
  // The most whole hours that fit: one more would make 4294969200 seconds, past 2^32.
  EXPECT_EQ(SpanOf(u"1193046h"), 4294965600u);
  // Nothing is read but the whole number and its unit.
  for (const auto text : {u"", u"soon", u"-1", u"4294967296", u"2000000h", u"71582789m", u"h",
                          u"1h30m", u"10min", u"0x10", u"5 ", u" 5", u"2M", u"3d"}) {
    // 71582789m is 4294967340 seconds and would wrap to 44. Units are lower case only, unlike
    // those of sizes.
    SCOPED_TRACE(Common::Utf16ToUtf8(text));
    EXPECT_ERROR(0x151201F, SpanOf(text));
  }
  // The refusal names the forms that are taken, and quotes the value as it is shown.
  EXPECT_EQ(Testing::ErrorOf([] { SpanOf(u"10min--password=pw", u"10min--password=*"); }).GetText(),
            u"Value '10min--password=*' is invalid. A delay is a number of seconds, or of minutes "
            u"or hours, "
            u"with nothing but 's', 'm' or 'h' right after it, as in '90', '30s', '2m' or '1.5h', "
            u"and less than 4294967296 seconds.");
}

TEST(ValueText, GuidsAreStrictAndTheZeroOneIsBlank) {
  // Either casing is read, but braces are refused here, while a volume's GUID is given in them
  // below.
  EXPECT_EQ(Utils::ToGuid(u"0b781614-5aed-4a10-9b79-0a607cb7eeae"), Id);
  EXPECT_ERROR(0x1510055, Utils::ToGuid(u"{0B781614-5AED-4A10-9B79-0A607CB7EEAE}"));
  EXPECT_EQ(Utils::GuidToText(Id), u"0B781614-5AED-4A10-9B79-0A607CB7EEAE");
  EXPECT_EQ(Utils::GuidToText({}), u"");
}

TEST(VolumeVariant, TellsTheFormsApart) {
  // Each case holds the text typed, the variant read from it and the text printed back. Printing
  // gives the plain form, so "07" returns as "7", and the forms for all volumes and for
  // unallocated space have none.
  const std::tuple<const char16_t*, VolumeVariant, const char16_t*> cases[] = {
      {u"c", {.Letter = u'c', .OptionType = VOLUME_OPTION_TYPE_LETTER}, u"c"},
      {u"07", {.Number = 7, .OptionType = VOLUME_OPTION_TYPE_NUMBER}, u"7"},
      {u"1-2",
       {.DiskNumber = 1, .NumberOnDisk = 2, .OptionType = VOLUME_OPTION_TYPE_DISK_VOLUME},
       u"1-2"},
      {u"{0b781614-5aed-4a10-9b79-0a607cb7eeae}",
       {.Guid = Id, .OptionType = VOLUME_OPTION_TYPE_GUID},
       u"0B781614-5AED-4A10-9B79-0A607CB7EEAE"},
      {u"ALL", {.OptionType = VOLUME_OPTION_TYPE_ALL}, u"unsupported"},
      {u"Unallocated-3-4",
       {.DiskNumber = 3, .NumberOnDisk = 4, .OptionType = VOLUME_OPTION_TYPE_UNALLOCATED},
       u"unsupported"},
  };
  for (const auto& [text, volume, shown] : cases) {
    EXPECT_EQ(MakeVolumeVariant(text), volume) << Common::Utf16ToUtf8(text);
    EXPECT_EQ(VolumeVariantToText(volume), shown);
  }
  // A form with a number missing or one too many is no error but an alias, which keeps the text as
  // typed.
  for (const auto text : {u"", u"1-", u"-", u"1-2-3", u"unallocated-1", u"data"}) {
    EXPECT_EQ(MakeVolumeVariant(text), (VolumeVariant{.Text = Common::TypedText(text),
                                                      .OptionType = VOLUME_OPTION_TYPE_ALIAS}));
  }
}

// A disk or a volume is read as the listings write it, or refused: a number written otherwise
// names nothing that they show, and no pattern of the disk manager's that anyone meant.
TEST(VolumeVariant, ReadsADiskOrVolumeAsTheListingsWriteIt) {
  for (const auto text : {u"2", u"02", u"Disk 2", u"disk 2", u"DISK 02"})
    EXPECT_EQ(ReadDiskNumber(text), 2u) << Common::Utf16ToUtf8(text);
  // No value means that the text is not a disk number at all, which differs from the refusals
  // below.
  for (const auto text : {u"", u"disk-2", u"Disk x", u"Disk 2a", u"d1", u"nan", u"1a2b", u"Disks"})
    EXPECT_EQ(ReadDiskNumber(text), std::nullopt) << Common::Utf16ToUtf8(text);
  // Signs, blanks, hexadecimal and exponents are forms that a lenient number parser would accept.
  for (const auto text : {u"+1", u"-0", u"0x1", u"1e0", u" 1", u"1 ", u"1h", u"1.0", u"Disk +1",
                          u"Disk  1", u"disk 0x1", u"4294967297", u"Disk 4294967297", u"Disk2",
                          u"Disk01", u" Disk 1", u"Disk\t1", u"disk\u00A01", u"disk+1"})
    EXPECT_ERROR(0x1510016, ReadDiskNumber(text));
  // The word alone is the Num column's without its number, not a pattern of the disk manager's.
  for (const auto text : {u"Disk", u"DISK", u"Disk ", u" disk"})
    EXPECT_ERROR(0x1510016, ReadDiskNumber(text));

  // A number standing alone or after "Dyn" is refused with another code than the pairs with a disk
  // number below.
  for (const auto text : {u"+1", u"-1", u" 7", u"Dyn+1", u"Dyn 1", u"unallocated-dyn0x1"})
    EXPECT_ERROR(0x1510017, MakeVolumeVariant(text));
  for (const auto text : {u"1-0x1", u"0x1-1", u" 1-1", u"1- 1", u"Unallocated-1-+1"})
    EXPECT_ERROR(0x1510016, MakeVolumeVariant(text));
  // These only resemble numbers or forms and stay aliases, even "inf", which floating-point
  // parsers read as a number.
  for (const auto text : {u"Dyn4", u"dyn01", u"Dynamic", u"disk-1", u"vol-1-2", u"inf", u"1a2b"}) {
    EXPECT_EQ(MakeVolumeVariant(text), (VolumeVariant{.Text = Common::TypedText(text),
                                                      .OptionType = VOLUME_OPTION_TYPE_ALIAS}));
  }
}

TEST(VolumeVariant, RefusesNumbersThatWouldNameAnotherVolume) {
  // 4294967297 is 2^32 + 1. Cut to 32 bits it would name volume 1.
  EXPECT_ERROR(0x1510017, MakeVolumeVariant(u"4294967297"));
  for (const auto text : {u"4294967297-1", u"1-4294967297", u"unallocated-x-1", u"unallocated--1"})
    EXPECT_ERROR(0x1510016, MakeVolumeVariant(text));
}

}  // namespace
}  // namespace CommandLine
