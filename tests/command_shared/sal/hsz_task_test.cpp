#include "command_shared/sal/hsz_task.h"

#include <gmock/gmock.h>

#include "domains/disk_new_view/disk_model.h"
#include "interfaces/disk.h"
#include "remoting/script/request_script.h"
#include "tests/support/scoped_variable.h"

namespace CommandLine {
namespace {

TEST(HszTask, CarriesTheRequestUnderTheTextsOfItsChange) {
  const Testing::ScopedVariable key{"HALVANE_OBSCURER_KEY", "0123456789abcDEF"};
  const DiskManagement::DiskModel model(std::make_shared<DiskManagement::View>(
      DiskManagement::View{.Target = std::make_shared<DiskManagement::Computer>(), .ID = 7}));
  const auto perform = model.Request(DiskManagement::DiskManager::Perform);
  struct Case {
    TaskManagement::Task (*Make)(const Binding::Request&);
    std::u16string_view Name;
    std::u16string_view Description;
  };
  const Case cases[] = {
      {MakeCreateHszTask, u"Create Halvane Secure Zone task (halvcmd)",
       u"Task for Halvane Secure Zone creation command."},
      {MakeDeleteHszTask, u"Delete Halvane Secure Zone task (halvcmd)",
       u"Task for Halvane Secure Zone deletion command."},
      {MakeResizeHszTask, u"Resize Halvane Secure Zone task (halvcmd)",
       u"Task for Halvane Secure Zone resizing command."},
      {MakeIncreaseHszTask, u"Increase Halvane Secure Zone task (halvcmd)",
       u"Task for Halvane Secure Zone increasing command."},
      {MakeDecreaseHszTask, u"Decrease Halvane Secure Zone task (halvcmd)",
       u"Task for Halvane Secure Zone decreasing command."},
  };
  for (const Case& c : cases) {
    TaskManagement::Task task = c.Make(*perform);
    TaskManagement::Task again = c.Make(*perform);
    EXPECT_EQ(task.Name, c.Name);
    EXPECT_EQ(task.Description, c.Description);
    EXPECT_EQ(task.Category, "Halvcmd hsz task");
    EXPECT_EQ(task.StartAs, AccessManagement::Logon{});
    EXPECT_FALSE(task.ID.IsNull());
    EXPECT_NE(task.ID, again.ID);

    const auto* script = dynamic_cast<const Binding::RequestScript*>(task.Script.get());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetCall().ComponentId, 149u);
    EXPECT_EQ(script->GetCall().MethodId, 10u);
    EXPECT_EQ(script->GetCall(),
              dynamic_cast<const Binding::RequestScript&>(*again.Script).GetCall());
  }
}

}  // namespace
}  // namespace CommandLine
