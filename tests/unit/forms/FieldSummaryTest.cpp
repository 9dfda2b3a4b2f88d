/*
 * Checks the texts that describe a form field, from single phrases up to the whole summary. The
 * fields are loose JSON, so many cases give an entry a wrong type and expect it to be passed over
 * or replaced by a default. The last two tests put the phrases together: summarize builds titled
 * rows and a note, and takes the sheet's name from a function the caller passes in.
 */
#include <gtest/gtest.h>

#include "core/forms/FieldSummary.hpp"

using namespace quova;

TEST(FieldSummary, TypeText) {
  struct Case {
    Json field;
    const char* text;
  } cases[] = {
      {{{"type", "text"}}, "Text"},
      {{{"type", "text"}, {"multiline", true}, {"comb", true}, {"maxLen", 12}}, "Text, multi-line, comb (\u2264 12)"},
      {{{"type", "text"}, {"maxLen", 4.5}}, "Text"},
      {{{"type", "combo"}, {"maxLen", 8}}, "Combo box"},
      {{{"type", "list"}, {"multiSelect", true}}, "List box, multiple choice"},
      {{{"type", "checkbox"}}, "Check box"},
      {{{"type", "radio"}}, "Radio buttons"},
      {{{"type", "push button"}}, "Push Button"},
      {{{"type", "signature"}, {"multiline", "yes"}}, "Signature"},
      {Json::object(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(forms::typeText(c.field), c.text) << c.field.dump();
}

TEST(FieldSummary, ValueText) {
  struct Case {
    Json value;  // null stands for a missing value
    const char* type;
    const char* text;
  } cases[] = {
      {true, "checkbox", "On"},       {false, "checkbox", "Off"},   {nullptr, "checkbox", "Off"},
      {"Off", "checkbox", "Off"},     {"North", "radio", "North"},  {nullptr, "radio", "None"},
      {Json::array({"A", "B"}), "list", "A, B"},                    {Json::array(), "list", "None"},
      {nullptr, "list", "None"},      {Json::array({"A", 2}), "list", "None"},
      {"", "text", "Empty"},          {nullptr, "text", "Empty"},   {"Ada", "text", "Ada"},
      {"Courier", "combo", "Courier"}, {3, "text", "Empty"},
  };
  for (const auto& c : cases) {
    // valueText tells a missing value by a null pointer, so the JSON null of the table is turned
    // into one here.
    const Json* v = c.value.is_null() ? nullptr : &c.value;
    EXPECT_EQ(forms::valueText(v, c.type), c.text) << c.value.dump() << " " << c.type;
  }
}

TEST(FieldSummary, ScriptText) {
  struct Case {
    Json field;
    const char* text;
  } cases[] = {
      {Json::object(), ""},
      {{{"scripts", {{"calculate", "SUM"}}}}, "Calculated (SUM)"},
      {{{"scripts", {{"calculate", "custom"}, {"format", "x"}, {"validate", "y"}}}}, "Calculated \u00B7 Formatted \u00B7 Range checked"},
      {{{"scripts", {{"format", "AFNumber_Format"}}}, {"scriptsNotRun", {"keystroke", "format"}}}, "Formatted \u00B7 keystroke, format script not run"},
      {{{"scriptsNotRun", Json::array()}}, ""},
      {{{"scripts", {{"calculate", 1}}}}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(forms::scriptText(c.field), c.text) << c.field.dump();
}

TEST(FieldSummary, RowsOfAField) {
  std::vector<Json> pages{Json{{"label", "A-101"}}, Json::object()};
  // The pages are captured by reference, so they must outlive the function. The index counts from
  // 0, and page 1, which has no label, becomes "Sheet 2".
  auto label = [&pages](long long i) { return forms::sheetLabelOf(pages, i); };
  // The value and its displayed form differ on purpose: the row must show "10.00", not "10".
  Json qty{{"name", "Total"}, {"type", "text"}, {"value", "10"}, {"shown", "10.00"}, {"required", true},
           {"readOnly", true}, {"scripts", {{"calculate", "SUM"}}}, {"page", 1}};
  auto summary = forms::summarize(qty, label);
  EXPECT_EQ(summary.title, "Total");
  std::vector<forms::SummaryRow> rows{{"Type", "Text"},
                                      {"Value", "10.00", true},
                                      {"Flags", "Required \u00B7 Read-only"},
                                      {"Script", "Calculated (SUM)"},
                                      {"Sheet", "Sheet 2"}};
  EXPECT_EQ(summary.rows, rows);
  EXPECT_EQ(summary.note, "This field is read-only in the PDF.");

  // Without a "page" the field is taken to be on the first sheet. Options may be plain text or
  // objects with a label. There are no flags or scripts here, so those rows are left out.
  Json via{{"type", "combo"}, {"value", "Courier"}, {"options", {"Mail", {{"label", "Courier"}}, 3}}};
  summary = forms::summarize(via, label);
  EXPECT_EQ(summary.title, "");
  rows = {{"Type", "Combo box"}, {"Value", "Courier", true}, {"Options", "Mail, Courier, "}, {"Sheet", "A-101"}};
  EXPECT_EQ(summary.rows, rows);
  EXPECT_EQ(summary.note, "Type on the sheet. Tab moves to the next field, Return commits, Esc puts the value back.");
}

TEST(FieldSummary, SheetLabels) {
  std::vector<Json> pages{Json{{"label", "A-101"}}, Json{{"label", 7}}};
  EXPECT_EQ(forms::sheetLabelOf(pages, 0), "A-101");
  EXPECT_EQ(forms::sheetLabelOf(pages, 1), "Sheet 2");
  // An index outside the pages must not be used to reach into them; it gives the number after it
  // instead, 6 for 5 and 0 for -1.
  EXPECT_EQ(forms::sheetLabelOf(pages, 5), "Sheet 6");
  EXPECT_EQ(forms::sheetLabelOf(pages, -1), "Sheet 0");
}
