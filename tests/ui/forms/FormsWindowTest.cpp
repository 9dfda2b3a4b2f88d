// A PDF form in a real document window: the status band counts the fields; a click with the X server's
// pointer in a field on the sheet gives it the keyboard and shows it in the field panel over the
// Properties pane; typed text is the field's value once Tab has moved on to the next field; and a form
// message without a field hides the panel again.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/forms/DocForms.hpp"
#include "app/forms/FormFieldPanel.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {
bool formsMakeForm(const fs::path& file) {
  const std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/engine/testkit/formPdf.mjs' '" + file.string() + "'";
  return std::system(make.c_str()) == 0;
}

std::string formsFocusedName(Doc& doc) {
  const auto& field = doc.forms().state().focusedField;
  return field ? json::str(*field, "name").value_or("") : std::string();
}

std::string formsPanelValue(FormFieldPanel& panel) {
  for (const auto& [label, value] : panel.rowTexts())
    if (label == "Value") return value;
  return "";
}
}  // namespace

TEST(FormsWindow, AFieldClickedOnTheSheetTakesTypingAndTabAndShowsInTheFieldPanel) {
  test::startGtk();
  test::TempFolder dir{"quova-forms"};
  const fs::path file = dir / "Transmittal.pdf";
  ASSERT_TRUE(formsMakeForm(file));

  auto doc = test::openWindow(file, 1300, 900);
  ASSERT_TRUE(test::drawingRead(*doc, 1));
  ASSERT_TRUE(test::runUntil([&] { return doc->forms().state().fieldCount == 14; }, 20));
  EXPECT_NE(doc->statusLeftText().find("14 fields (5 scripts not run)"), std::string::npos) << doc->statusLeftText();
  EXPECT_EQ(doc->forms().panel(), nullptr) << "no panel is made before a field has the focus";
  doc->call("window.quova.fit('page')");
  test::pump(1.0);

  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  ASSERT_TRUE(sheet.measure());

  // The Name field stands at 150–450 × 700–720 on the sheet.
  sheet.click(300, 710);
  ASSERT_TRUE(test::runUntil([&] { return formsFocusedName(*doc) == "Name"; }, 10)) << formsFocusedName(*doc);
  auto* panel = doc->forms().panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->get_visible());
  EXPECT_EQ(panel->titleText(), "Name");
  EXPECT_EQ(formsPanelValue(*panel), "Empty");

  for (auto key : {XK_a, XK_d, XK_a, XK_space, XK_l}) input.type(key);
  input.type(XK_Tab);
  ASSERT_TRUE(test::runUntil([&] { return formsFocusedName(*doc) == "Attention"; }, 10))
      << "Tab moves to the next field: " << formsFocusedName(*doc);
  EXPECT_EQ(panel->titleText(), "Attention");
  auto values = test::evaluate(*doc, "window.quova.getFormValues()");
  ASSERT_TRUE(values);
  EXPECT_EQ(json::str(*values, "Name"), "ada l") << values->dump();
  EXPECT_TRUE(doc->isDirty()) << "a typed value changes the document";

  // Back in the Name field, the panel shows the value typed there.
  sheet.click(300, 710);
  ASSERT_TRUE(test::runUntil([&] { return formsFocusedName(*doc) == "Name"; }, 10));
  EXPECT_EQ(formsPanelValue(*panel), "ada l");
  EXPECT_NE(doc->statusLeftText().find("14 fields"), std::string::npos);

  // A selected markup hides the panel; clearing the selection shows it again while the field has the keys.
  doc->receive(Json{{"type", "selection"}, {"ids", {"m-1"}}});
  EXPECT_FALSE(panel->get_visible());
  doc->receive(Json{{"type", "selection"}, {"ids", Json::array()}});
  EXPECT_TRUE(panel->get_visible());
  EXPECT_EQ(panel->titleText(), "Name");

  // Letters typed into a number field are refused with the engine's reason; the field keeps its value.
  doc->call("window.quova.setFormValues({ Qty: 'three' })");
  auto* alert = test::oneDialog();
  ASSERT_NE(alert, nullptr) << "the refusal is shown";
  EXPECT_EQ(test::title(alert), "\u201CQty\u201D can't take that value");
  EXPECT_EQ(test::detail(alert), "\u201CQty\u201D takes a number, and \u201Cthree\u201D is not one.\n\nThe field keeps the value it had.");
  test::closeDialogs();
  values = test::evaluate(*doc, "window.quova.getFormValues()");
  ASSERT_TRUE(values);
  EXPECT_EQ(json::str(*values, "Qty"), "");

  // The calculated total, as the engine describes it: its flags, its sum and the read-only note.
  doc->call("window.quova.focusField('Total')");
  ASSERT_TRUE(test::runUntil([&] { return formsFocusedName(*doc) == "Total"; }, 10));
  std::vector<std::pair<std::string, std::string>> rows{
      {"Type", "Text"}, {"Value", "4"}, {"Flags", "Read-only"}, {"Script", "Calculated (SUM)"}, {"Sheet", "Sheet 1"}};
  EXPECT_TRUE(panel->get_visible());
  EXPECT_EQ(panel->rowTexts(), rows);
  EXPECT_EQ(panel->noteText(), "This field is read-only in the PDF.");

  // A form message without a field hides the panel.
  doc->receive(Json{{"type", "formField"}});
  EXPECT_FALSE(panel->get_visible());
  EXPECT_FALSE(doc->forms().state().focusedField);

  // A form message whose values did not change the document leaves it edited; one without fields
  // takes the form's note out of the status band.
  doc->receive(Json{{"type", "form"}, {"fields", 14}, {"dirty", false}});
  EXPECT_TRUE(doc->isDirty());
  doc->receive(Json{{"type", "form"}});
  EXPECT_EQ(doc->statusLeftText().find("field"), std::string::npos) << doc->statusLeftText();
}
