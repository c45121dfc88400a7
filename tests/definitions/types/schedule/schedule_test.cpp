#include "types/schedule.h"

#include <gtest/gtest.h>

#include "tests/support/definitions/packet_text.h"

namespace ScheduleManagement {
namespace {

using Testing::Elements;
using Testing::FromElements;
using Testing::IsTrait;

TEST(Schedule, CarriesEachAlarmAndConditionWithItsKind) {
  const auto logoff = std::make_shared<LogoffAlarm>();
  logoff->OnceADayFlag = true;
  logoff->Sid = u"S-1";
  logoff->SessType = SessionType::ST_GROUP;
  const auto interval = std::make_shared<TimeIntervalCondition>();
  interval->StartTime = {.Second = 1, .Minute = 2, .Hour = 3};
  interval->IntervalInSeconds = 600;
  const Schedule schedule{.Alarms = {logoff, nullptr},
                          .Conditions = {interval, std::make_shared<OnceInLifeCondition>()}};
  const std::string elements =
      "<Alarms><list>"
      "<item><Alarm><polyType>4</polyType><OnceADayFlag>1</OnceADayFlag><impl><Sid>S-1</Sid>"
      "<SessType><SessionType>ST_GROUP</SessionType></SessType></impl></Alarm></item>"
      "<item><Alarm></Alarm></item>"
      "</list></Alarms><Conditions><list>"
      "<item><Condition><polyType>8</polyType><impl>"
      "<StartTime version=\"7\"><Second>1</Second><Minute>2</Minute><Hour>3</Hour>" +
      IsTrait("ScheduleManagement::TimeOfDay") +
      "</StartTime><IntervalInSeconds>600</IntervalInSeconds>"
      "<UtcBasedSettings>0</UtcBasedSettings><DaysDisabled>0</DaysDisabled>"
      "<IsInvertedInterval>0</IsInvertedInterval></impl></Condition></item>"
      "<item><Condition><polyType>64</polyType><impl></impl></Condition></item>"
      "</list></Conditions>"
      "<MaxDelayPeriod>-1</MaxDelayPeriod><RetryPeriod>0</RetryPeriod><MaxRetries>0</MaxRetries>"
      "<WaitActionType>2</WaitActionType><Unique>0</Unique>"
      "<PreventFromSleeping>1</PreventFromSleeping><Type>0</Type>";

  EXPECT_EQ(Elements(schedule), elements);

  const auto read = FromElements<Schedule>(elements);
  ASSERT_EQ(read.Alarms.size(), 2u);
  EXPECT_EQ(dynamic_cast<const LogoffAlarm&>(*read.Alarms.front()), *logoff);
  EXPECT_EQ(read.Alarms.back(), nullptr);
  EXPECT_EQ(Elements(read), elements);
}

TEST(TimeAlarm, ReadsItsCalendarByKindAndIgnoresAnUnknownOne) {
  const auto calendarOf = [](const std::string& kind) {
    return FromElements<TimeAlarm>("<Calendar><Calendar><polyType>" + kind +
                                   "</polyType><impl><Months>2</Months><Days>5</Days></impl>"
                                   "</Calendar></Calendar>")
        .Calendar;
  };

  const auto mask = std::dynamic_pointer_cast<MonthlyPeriodicDateMask>(calendarOf("32"));
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->Months, 2u);
  EXPECT_EQ(mask->Days, 5u);
  EXPECT_EQ(calendarOf("256"), nullptr);
}

}  // namespace
}  // namespace ScheduleManagement
