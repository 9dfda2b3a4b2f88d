// The Properties form's sections: members, empty rows, collapsing, the header's texts and the focus.
#include <gtest/gtest.h>

#include "core/inspector/InspectorSections.hpp"
#include "core/inspector/InspectorTables.hpp"

namespace quova::inspector {
namespace {

// The rows of the form in order, with the hosted panels' rows where the form puts them.
std::vector<std::string> formOrder() {
  // The order matters, because sectionMembers takes a section as the run of rows between its first
  // and last row. Hosted rows therefore go directly after the row they follow in the form.
  std::vector<std::string> out;
  for (const auto& r : rows()) {
    out.push_back(r.key);
    if (r.key == "margin")
      for (const char* k : {"lineSpacing", "seqOn", "seqPrefix", "seqSuffix", "seqFormat", "seqNext", "seqStep", "seqRenumber"})
        out.push_back(k);
    if (r.key == "radiusPick")
      for (const char* k : {"countShape", "countSize", "countNumbers", "countTotal"}) out.push_back(k);
    if (r.key == positionAnchor)
      for (const auto& p : positionRows()) out.push_back(p.key);
    if (r.key == redactionAnchor)
      for (const auto& p : redactionRows()) out.push_back(p.key);
  }
  return out;
}

const std::set<std::string> organiseRows{"layer", "space", "label", "redaction", "redactionColour", "redactionNote", "locked"};

TEST(InspectorSections, MembersFollowTheFormAndLeaveOutTheRedactionRow) {
  // The redaction row lies inside the Organise run but is not a member, so collapsing or hiding in
  // that section leaves it in place. Its colour and note rows are members.
  auto members = sectionMembers(formOrder());
  EXPECT_EQ(members["organise"], (std::set<std::string>{"layer", "space", "label", "redactionColour", "redactionNote", "locked"}));
  EXPECT_EQ(members["people"], (std::set<std::string>{"author", "dates", "replies", "reply", "history"}));
  // This row comes from the hosted rows that formOrder inserts after margin, so it shows that such
  // rows join the surrounding section.
  EXPECT_TRUE(members["text"].contains("seqRenumber"));
  EXPECT_TRUE(members["measurement"].contains("countTotal"));
  EXPECT_EQ(members["position"], (std::set<std::string>{"position"}));
  EXPECT_FALSE(members["style"].contains("subject"));
  // A section whose last row is missing, or comes first, has no members.
  EXPECT_FALSE(sectionMembers({"stampTitle", "stroke"}).contains("stamp"));
  EXPECT_FALSE(sectionMembers({"restamp", "stampTitle"}).contains("stamp"));
}

TEST(InspectorSections, EmptyRowsAreJudgedOnTheWholeSelection) {
  // Only blanks are trimmed when a layer is judged, so three blanks are empty while the line break
  // below is a value.
  const Json spaces = {{"layer", "   "}, {"replies", Json::array({{{"id", "r"}}})}};
  const Json lineBreak = {{"layer", "\n"}};
  const Json none = Json::object();
  struct Case {
    const char* key;
    std::vector<Json> selection;
    bool empty;
  };
  // One markup with a value makes the row non-empty, as with none and lineBreak together. No
  // selection at all is empty. Replies count for a single markup: the same record selected twice
  // is judged empty. A label holding the number 3 is not a text, so it is empty as well.
  const Case cases[] = {
      {"layer", {spaces}, true},         {"layer", {lineBreak}, false},   {"layer", {none, lineBreak}, false},
      {"layer", {}, true},               {"replies", {spaces}, false},    {"replies", {spaces, spaces}, true},
      {"replies", {none}, true},         {"label", {{{"label", 3}}}, true},
  };
  // The message gives the size of the selection, since several cases share a key and differ in
  // that alone.
  for (const auto& c : cases) EXPECT_EQ(rowEmpty(c.key, c.selection), c.empty) << c.key << " of " << c.selection.size();
}

TEST(InspectorSections, EmptyOrganiseRowsAreCountedLeftOutAndShownOnRequest) {
  auto members = sectionMembers(formOrder());
  const std::set<std::string> keys{"layer", "space", "label", "locked", "redaction", "redactionColour", "stroke"};
  const std::vector<Json> selection{{{"type", "rect"}}};
  // The last two arguments are the collapsed sections and the sections that show their empty rows.
  // The rectangle has no layer, space or label, so three rows are taken out and counted. Redaction
  // colour is a member too, but it is not counted as empty.
  auto hidden = filterSections(keys, selection, members, {}, {});
  EXPECT_EQ(hidden.keys, (std::set<std::string>{"locked", "redaction", "redactionColour", "stroke"}));
  const auto& h = hidden.headers["organise"];
  EXPECT_TRUE(h.emptyButtonShown());
  EXPECT_EQ(h.emptyButtonTitle(), "3 empty");
  EXPECT_EQ(h.emptyButtonLabel("Organise"), "Show 3 empty Organise rows");
  // Hiding empty rows is an Organise feature here; the style header does not offer it.
  EXPECT_FALSE(hidden.headers["style"].canHideEmpty);

  // Asking for the empty rows returns the full key set, and the button turns into the way back.
  auto shown = filterSections(keys, selection, members, {}, {"organise"});
  EXPECT_EQ(shown.keys, keys);
  EXPECT_EQ(shown.headers["organise"].emptyButtonTitle(), "Hide empty");
  EXPECT_EQ(shown.headers["organise"].emptyButtonTip(), "Leave out the rows with nothing in them");

  // Collapsed: every member goes, the redaction row stays, the header shows with its button hidden.
  auto collapsed = filterSections(keys, selection, members, {"organise"}, {"organise"});
  EXPECT_EQ(collapsed.keys, (std::set<std::string>{"redaction", "stroke"}));
  EXPECT_TRUE(collapsed.headers["organise"].visible);
  // Organise is still in the list that shows empty rows, but being collapsed takes precedence for
  // the button.
  EXPECT_FALSE(collapsed.headers["organise"].emptyButtonShown());
  EXPECT_EQ(collapsed.headers["organise"].disclosureTip("Organise"), "Show the Organise rows");
  // A section with none of its rows to show has its header hidden.
  EXPECT_FALSE(hidden.headers["people"].visible);
}

TEST(InspectorSections, AnOpenSectionWithNoEmptyRowHidesItsButtonUnlessShowingThem) {
  auto members = sectionMembers(formOrder());
  // All three rows have values, so there is nothing to count and the button has no use in the
  // normal state.
  const std::vector<Json> selection{{{"layer", "A"}, {"space", "B"}, {"label", "C"}}};
  const std::set<std::string> keys{"layer", "space", "label"};
  EXPECT_FALSE(filterSections(keys, selection, members, {}, {}).headers["organise"].emptyButtonShown());
  // The button must remain while empty rows are being shown, or the user could not turn that
  // setting off again.
  auto showing = filterSections(keys, selection, members, {}, {"organise"}).headers["organise"];
  EXPECT_TRUE(showing.emptyButtonShown());
  EXPECT_EQ(showing.emptyButtonTitle(), "Hide empty");
}

TEST(InspectorSections, TheSelectionPointsToOneSectionOnlyWhenItsKindsAgree) {
  // Builds records that hold a type and nothing else, which is all that these cases vary.
  auto typed = [](std::initializer_list<const char*> types) {
    std::vector<Json> out;
    for (const char* t : types) out.push_back({{"type", t}});
    return out;
  };
  EXPECT_EQ(focusFor(typed({"stamp", "stamp"})), "stamp");
  // Different types may agree: text and callout both point to the text section.
  EXPECT_EQ(focusFor(typed({"text", "callout"})), "text");
  EXPECT_EQ(focusFor(typed({"measureArea", "measureCount"})), "measurement");
  // A rectangle points to no section, so adding one to a text markup removes the focus.
  EXPECT_EQ(focusFor(typed({"text", "rect"})), std::nullopt);
  EXPECT_EQ(focusFor(typed({"rect"})), std::nullopt);
  // A record without a type is passed over and does not break the agreement of the others.
  EXPECT_EQ(focusFor({Json{{"type", "text"}}, Json{{"id", "untyped"}}}), "text");
  EXPECT_EQ(focusFor({}), std::nullopt);
}

TEST(InspectorSections, TogglesAppendOrRemoveEveryOccurrenceAndThePitchSetsTheSpacing) {
  EXPECT_EQ(toggled({"style"}, "text"), (std::vector<std::string>{"style", "text"}));
  // Both copies of "text" go in one toggle; removing just the first would leave the section still
  // listed.
  EXPECT_EQ(toggled({"text", "style", "text"}, "text"), (std::vector<std::string>{"style"}));
  EXPECT_EQ(rowSpacing("compact"), 1);
  EXPECT_EQ(rowSpacing("comfortable"), 4);
  // Without a stored pitch the spacing equals that of "comfortable".
  EXPECT_EQ(rowSpacing(std::nullopt), 4);
}

// The screenshot aid names a section by its id or its title, in any case.
TEST(InspectorSections, ASectionIsNamedByIdOrTitleInAnyCase) {
  struct Case {
    const char* name;
    const char* id;  // none: no section
  };
  // "sizes" and the empty name match no section, so a null pointer is expected for them.
  for (const Case& c : {Case{"measurement", "measurement"}, Case{"MEASUREMENT", "measurement"}, Case{"Organise", "organise"},
                        Case{"pEoPlE", "people"}, Case{"sizes", nullptr}, Case{"", nullptr}}) {
    const Section* s = sectionNamed(c.name);
    if (c.id) {
      // ASSERT stops the test here on a null result, because the next line dereferences the
      // pointer.
      ASSERT_NE(s, nullptr) << c.name;
      EXPECT_EQ(s->id, c.id);
    } else {
      EXPECT_EQ(s, nullptr) << c.name;
    }
  }
  EXPECT_EQ(loweredName("Sizes"), "sizes");
}

}  // namespace
}  // namespace quova::inspector
