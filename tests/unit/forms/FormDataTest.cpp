// The form commands' plain parts: the export's format and file name, the bytes written and read, the
// import's answer, the Forms menu's items and rules, and the page commands a focused field disables.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/forms/FormData.hpp"
#include "core/forms/FormsMenu.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "tests/support/TempFolder.hpp"

using namespace quova;
using forms::DataFormat;

// The name overrules the choice in one direction only: a name ending in .fdf makes the format FDF,
// but one ending in .json does not turn a chosen FDF into JSON.
TEST(FormData, TheChoiceOrAnFdfNameDecidesTheFormatAndTheNameFollowsIt) {
  struct Case {
    const char* chosen;
    const char* typed;
    DataFormat format;
    const char* written;
  } cases[] = {
      {"json", "Transmittal data.json", DataFormat::json, "Transmittal data.json"},
      {"fdf", "Transmittal data.json", DataFormat::fdf, "Transmittal data.fdf"},
      {"json", "Transmittal data.fdf", DataFormat::fdf, "Transmittal data.fdf"},
      {"json", "data.FDF", DataFormat::fdf, "data.FDF"},
      {"fdf", "data.JSON", DataFormat::fdf, "data.fdf"},
      {"json", "data", DataFormat::json, "data.json"},
      {"fdf", "data", DataFormat::fdf, "data.fdf"},
      {"fdf", "values.txt", DataFormat::fdf, "values.txt"},
      {"", "data.json", DataFormat::json, "data.json"},
      {"json", ".fdf", DataFormat::json, ".fdf.json"},
  };
  for (const auto& c : cases) {
    // The order matters: nameFor must get the format that formatOf settled on, not the one chosen
    // in the dialog, or "Transmittal data.fdf" would be renamed to .json.
    DataFormat format = forms::formatOf(c.chosen, c.typed);
    EXPECT_EQ(format, c.format) << c.chosen << " " << c.typed;
    EXPECT_EQ(forms::nameFor(c.typed, format), c.written) << c.chosen << " " << c.typed;
  }
  // Switching the format back and forth swaps the proposed name's extension.
  std::string name = forms::proposedName(std::filesystem::path("/jobs/A-101 Transmittal.pdf"));
  EXPECT_EQ(name, "A-101 Transmittal data.json");
  name = forms::nameFor(name, DataFormat::fdf);
  EXPECT_EQ(name, "A-101 Transmittal data.fdf");
  EXPECT_EQ(forms::nameFor(name, DataFormat::json), "A-101 Transmittal data.json");
  EXPECT_EQ(forms::proposedName(std::nullopt), "Form data.json");
}

TEST(FormData, FdfIsWrittenInLatin1AndFilesAreReadAsUtf8ElseLatin1) {
  // "Café (Πύργος)" as the engine gives it: Latin 1 letters as they are, Greek as a UTF-16 hex string.
  const std::string fdf = "/V (Caf\xC3\xA9) /W <FEFF03A0>";
  // The two UTF-8 bytes C3 A9 become the single byte E9, while the hex string is plain ASCII and
  // passes unchanged.
  EXPECT_EQ(forms::fileBytes(fdf, DataFormat::fdf), "/V (Caf\xE9) /W <FEFF03A0>");
  // One question mark stands for one character, not for one byte: the Greek letter has two bytes
  // and the euro sign three.
  EXPECT_EQ(forms::fileBytes("\xCE\xA0 \xE2\x82\xAC", DataFormat::fdf), "? ?") << "never written by the engine";
  // JSON keeps its UTF-8 bytes, since Latin 1 has no place for the Greek letter.
  EXPECT_EQ(forms::fileBytes("{\"A\": \"\xCE\xA0\"}", DataFormat::json), "{\"A\": \"\xCE\xA0\"}");
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"/V (Caf\xE9)", "/V (Caf\xC3\xA9)"},
      {"{\"A\": \"\xCE\xA0\"}", "{\"A\": \"\xCE\xA0\"}"},
      {"\xEF\xBB\xBF{}", "{}"},
      {std::string("\xFE\xFF\x00{\x00}", 6), "{}"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(forms::fileText(c.bytes), c.text) << c.bytes;
  // What the native side writes it reads back unchanged.
  EXPECT_EQ(forms::fileText(forms::fileBytes(fdf, DataFormat::fdf)), fdf);
}

TEST(FormData, AnImportThatFilledNothingSaysSoWithTheFileName) {
  struct Case {
    std::optional<Json> answer;
    bool told;
  } cases[] = {{Json(3), false}, {Json(0), true}, {std::nullopt, true}, {Json("3"), true}, {Json(nullptr), true}};
  for (const auto& c : cases) {
    auto notice = forms::importNotice(c.answer, "Other form.json");
    // The assertion ends the test on a mismatch, so the checks below read a notice only when there
    // is one.
    ASSERT_EQ(notice.has_value(), c.told) << (c.answer ? c.answer->dump() : "none");
    if (!notice) continue;
    EXPECT_EQ(notice->message, "Nothing to fill in");
    EXPECT_EQ(notice->detail,
              "None of the values in \u201COther form.json\u201D belongs to a field of this form, or they match what is "
              "already filled in.");
  }
  // The number decides between "field" and "fields".
  EXPECT_NE(forms::flattenConfirmation(1).detail.find("The 1 field become part"), std::string::npos);
  EXPECT_NE(forms::flattenConfirmation(14).detail.find("The 14 fields become part"), std::string::npos);
}

TEST(FormData, ADataFileIsReadUpToTheCapAndAnythingElseSaysWhy) {
  test::TempFolder folder("quova-form-data");
  folder.write("values.json", "{\"Name\": \"ada\"}");
  EXPECT_EQ(forms::readDataFile(folder / "values.json"), std::string("{\"Name\": \"ada\"}"));
  // Sparse files: the size is what counts, not what was written.
  std::filesystem::resize_file(folder.write("at-cap.json", ""), forms::kMaxDataBytes);
  EXPECT_TRUE(forms::readDataFile(folder / "at-cap.json").has_value());
  std::filesystem::resize_file(folder.write("huge.json", ""), forms::kMaxDataBytes + 1);
  const auto huge = forms::readDataFile(folder / "huge.json");
  // error() may be read only from a result without a value, so the test has to stop here if the
  // read succeeded.
  ASSERT_FALSE(huge.has_value());
  EXPECT_EQ(huge.error().message, "Couldn't read \u201Chuge.json\u201D");
  EXPECT_EQ(huge.error().detail, "It is larger than 64 MB, more than a form's data can be.");
  for (const char* name : {"missing.json", ""}) {
    const auto failed = forms::readDataFile(folder / name);
    ASSERT_FALSE(failed.has_value()) << name;
    // rfind with position 0 looks only at the start of the text, so a result of 0 means that the
    // message begins with these words.
    EXPECT_EQ(failed.error().message.rfind("Couldn't read", 0), 0u) << name;
  }
}

TEST(FormsMenu, ItsItemsFollowTheFieldsAndAFocusedFieldDisablesThePageCommands) {
  MenuNode bar = MenuNode::submenu("bar");
  FormsMenu::addMenu(bar);
  ASSERT_EQ(bar.children.size(), 1u);
  EXPECT_EQ(bar.children[0].title, "Forms");
  // The listing fixes the order, the separators and the command behind each item in one
  // comparison, so a new or moved item has to be entered here too.
  EXPECT_EQ(menuListing(bar.children[0]),
            "Highlight Fields  [toggleFormHighlight]  (off)\n----\nClear Form\u2026  [clearForm]\n"
            "Flatten Form\u2026  [flattenForm]\n----\nExport Form Data\u2026  [exportFormData]\n"
            "Import Form Data\u2026  [importFormData]\n");

  const CommandRegistry registry = CommandRegistry::standard();
  struct Case {
    const char* name;
    std::optional<long long> fields;  // none: no focused document
    bool focused;
    bool highlight;
  } cases[] = {
      {"no document", std::nullopt, false, true},
      {"a document without a form", 0, false, false},
      {"a form", 14, false, true},
      {"a form with a field being edited", 14, true, false},
  };
  for (const auto& c : cases) {
    MenuState state;
    state.formHighlight = c.highlight;
    if (c.fields) {
      // The flags set here meet the page commands' other conditions, so that the field's focus is
      // the only thing left that can disable them.
      state.doc = DocSnapshot{};
      state.doc->hasFile = true;
      state.doc->windowIsKey = true;
      state.doc->drawingFocused = true;
      state.doc->formFieldCount = *c.fields;
      state.doc->formFieldFocused = c.focused;
    }
    // No document counts like a document without fields: both leave the four form commands
    // disabled.
    bool hasFields = c.fields.value_or(0) > 0;
    for (const char* id : {"clearForm", "flattenForm", "exportFormData", "importFormData"}) {
      EXPECT_EQ(registry.validate(id, state).enabled, hasFields) << c.name << " " << id;
      EXPECT_TRUE(registry.available(id)) << id;
    }
    Validation highlight = registry.validate("toggleFormHighlight", state);
    // The highlight switch is a setting and not an action on a form, so it stays enabled even with
    // no document, and its check mark follows the state.
    EXPECT_TRUE(highlight.enabled) << c.name;
    EXPECT_EQ(highlight.checked, c.highlight) << c.name;
    // A page command is off while a field takes the keys, and on by its own rule in the same window without one.
    MenuState unfocused = state;
    if (unfocused.doc) unfocused.doc->formFieldFocused = false;
    for (const char* id : {"undo", "redo", "selectAll", "deselect", "deleteSelection", "duplicateSelection"}) {
      // This guards the comparison below, which would also hold if the commands were disabled in
      // both states. Without a document there is nothing to enable, so the check is skipped.
      if (c.fields) {
        EXPECT_TRUE(registry.validate(id, unfocused).enabled) << c.name << " " << id;
      }
      EXPECT_EQ(registry.validate(id, state).enabled, !c.focused && registry.validate(id, unfocused).enabled) << c.name << " " << id;
    }
    EXPECT_EQ(registry.validate("zoomIn", state), registry.validate("zoomIn", unfocused)) << "other commands keep their rules";
  }
}
