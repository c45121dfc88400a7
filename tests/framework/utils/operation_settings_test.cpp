#include "framework/utils/operation_settings.h"

#include <gtest/gtest.h>

namespace CommandLine {
namespace {

using Properties = Binding::Request::PropertyMap;

TEST(OperationSettings, SendsWhatIsOnAndTheRetryValuesOnlyTogether) {
  Properties properties{{"other", u"kept"}};
  OperationSettings settings{.SilentMode = true, .Reboot = true, .RebootLater = true};
  settings.SetRetry(0, 4294967295);
  WriteOperationSettings(settings, properties);
  EXPECT_EQ(properties, (Properties{{"other", u"kept"},
                                    {"{3C8D038A-E661-4cf3-AE0D-39ED13B877DA}", u"1"},
                                    {"{94ECBE7E-EE59-41da-B23C-500E6E8830F7}", u"1"},
                                    {"{B0B03318-6B97-47DF-88E8-FA3041A7D05B}", u"1"},
                                    {"{F04C5B58-A900-4747-BAB8-856B3B46344D}", u"1"},
                                    {"{88A38697-C629-46b4-8B73-A22A6B0B47B0}", u"0"},
                                    {"{FA6B630E-AEDF-4580-BBA1-0466501E8BC7}", u"1"},
                                    {"{1C8F98F2-EDC6-4528-B60B-E5CD5F4107D8}", u"4294967295"}}));

  WriteOperationSettings({.Reboot = true, .RetryCount = 3}, properties);
  EXPECT_EQ(properties,
            (Properties{{"other", u"kept"}, {"{94ECBE7E-EE59-41da-B23C-500E6E8830F7}", u"1"}}));
}

}  // namespace
}  // namespace CommandLine
