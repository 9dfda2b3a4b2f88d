// A view's accessible role: a generic view takes the role it is given, while a view whose kind fixes
// its role keeps it, and the "[ax]" line that says so comes once for that kind however many views of it
// a process makes.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <string>

#include "app/foundation/Accessibility.hpp"
#include "tests/support/UiTestSupport.hpp"

namespace quova {
namespace {

TEST(AccessibleRole, AGenericViewTakesItsRoleAndAFixedRoleIsToldOnceForItsKind) {
  test::startGtk();
  Gtk::Box group;
  Gtk::Switch first, second, third;

  testing::internal::CaptureStderr();
  axRole(group, Gtk::Accessible::Role::GROUP);
  for (auto* view : {&first, &second, &third}) axRole(*view, Gtk::Accessible::Role::BUTTON);
  const std::string said = testing::internal::GetCapturedStderr();

  EXPECT_EQ(group.get_accessible_role(), Gtk::Accessible::Role::GROUP);
  for (auto* view : {&first, &second, &third}) EXPECT_EQ(view->get_accessible_role(), Gtk::Accessible::Role::SWITCH);
  EXPECT_EQ(said, "[ax] the role of a gtkmm__GtkSwitch is fixed\n");
}

}  // namespace
}  // namespace quova
