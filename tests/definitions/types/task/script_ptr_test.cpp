#include "definitions/types/task/script_ptr.h"

#include <gmock/gmock.h>

#include "data/serialize/deserializer.h"
#include "data/serialize/serializer.h"
#include "tests/support/definitions/packet_text.h"
#include "types/task.h"

namespace TaskManagement {
namespace {

using Testing::Elements;
using Testing::FromElements;

struct Sleep final : Core::Script {
  static constexpr std::uint32_t ClassID = 77;

  void Serialize(Serialization::Serializer& out) const override { out.Write({"Seconds"}, Seconds); }
  void Deserialize(Serialization::Deserializer& in) override { in.Read({"Seconds"}, Seconds); }
  std::uint32_t GetClassID() const override { return ClassID; }

  std::uint32_t Seconds = 0;
};

constexpr std::string_view NoScript = "<Script><shared_ptr></shared_ptr></Script>";

std::string ScriptElement(const std::string& classId, const std::string& contents) {
  return "<Script><shared_ptr><ClassID>" + classId + "</ClassID><Object>" + contents +
         "</Object></shared_ptr></Script>";
}

class TaskScript : public testing::Test {
protected:
  TaskScript() {
    Serialization::GetPolymorphRegistry()[Sleep::ClassID] = [] {
      return std::make_unique<Sleep>();
    };
  }
  ~TaskScript() override { Serialization::GetPolymorphRegistry().erase(Sleep::ClassID); }

  const Task Scripted{.Script = std::make_shared<Sleep>()};
};

TEST_F(TaskScript, TravelsWithItsClassId) {
  const std::string element = ScriptElement("77", "<Seconds>5</Seconds>");

  const auto task = FromElements<Task>(element);

  ASSERT_TRUE(task.Script);
  EXPECT_EQ(dynamic_cast<const Sleep&>(*task.Script).Seconds, 5u);
  EXPECT_THAT(Elements(task), testing::HasSubstr("</StartAs>" + element + "<Schedule "));
}

TEST_F(TaskScript, MayBeAbsent) {
  EXPECT_THAT(Elements(Task{}), testing::HasSubstr(NoScript));
  EXPECT_EQ(FromElements(NoScript, Scripted).Script, nullptr);
}

TEST_F(TaskScript, StaysWhenTheNewOneCannotBeMade) {
  const Testing::ScopedVariable quiet("HALVANE_SAFE_ASSERT", "off");
  for (const std::string& element :
       {ScriptElement("0", "<Seconds>5</Seconds>"), ScriptElement("78", "<Seconds>5</Seconds>"),
        ScriptElement("77", "")}) {
    const auto task = FromElements(element + "<BackupType>3</BackupType>", Scripted);
    EXPECT_EQ(task.Script, Scripted.Script) << element;
    EXPECT_EQ(task.BackupType, 3u) << element;
  }
}

}  // namespace
}  // namespace TaskManagement
