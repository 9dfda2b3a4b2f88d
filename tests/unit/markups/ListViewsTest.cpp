// List views: the record's normalisation, names, the built-ins, the stored views' operations, the
// description, profiles' views and the row filter's predicate.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/markups/ListViews.hpp"

namespace quova {
namespace {

// The record is taken by value, so writing the name leaves the caller's object alone. The name is
// set last and wins over one already in extra.
Json named(const std::string& name, Json extra = Json::object()) {
  extra["name"] = name;
  return extra;
}

// Comparing names alone checks order and spelling at once, since the stored capitals are kept.
std::vector<std::string> names(const std::vector<Json>& views) {
  std::vector<std::string> out;
  for (const auto& v : views) out.push_back(ListViews::name(v));
  return out;
}

// Sends one width through a full normalisation and reads back what became of it. The record has a
// name because normalisation rejects one without, and the result is dereferenced unchecked.
Json widthOf(const Json& width) {
  Json column = {{"id", "subject"}};
  // Null stands for a column without a width key, not for a key holding null.
  if (!width.is_null()) column["width"] = width;
  auto view = ListViews::normalized({{"name", "w"}, {"columns", Json::array({column})}});
  return view->at("columns").at(0).at("width");
}

// The whole record is compared, so a key too many fails the test as surely as a missing one.
TEST(ListViews, NormalisationGivesExactlyTheKnownKeysWithDefaults) {
  // Values of the wrong type are replaced by the default, not converted: "yes" gives groups true
  // and wholeSet false. An absent changedSince stays absent, unlike the other keys.
  auto view = ListViews::normalized({{"name", "  Mine "}, {"extra", 1}, {"groups", "yes"}, {"wholeSet", "yes"}});
  ASSERT_TRUE(view);
  const Json expected = {{"name", "Mine"},        {"sort", "order"},     {"groups", true},
                         {"modifiedBy", false},   {"filter", ""},        {"statuses", Json::array()},
                         {"authors", Json::array()}, {"sheets", Json::array()}, {"measurementsOnly", false},
                         {"wholeSet", false},     {"columns", ListViews::defaultColumns()}};
  EXPECT_EQ(*view, expected);
  EXPECT_EQ(ListViews::defaultColumns().size(), 11u);
  // The filter text is kept as it comes.
  EXPECT_EQ(ListViews::normalized({{"name", "f"}, {"filter", " door "}})->at("filter"), " door ");
}

TEST(ListViews, UnusableNamesAreRejected) {
  // A missing name, a number and names of nothing but blanks, tabs or line breaks reject the whole
  // record.
  for (const Json& record : {Json::object(), Json{{"name", 5}}, Json{{"name", "  \t "}}, Json{{"name", "\n"}}})
    EXPECT_FALSE(ListViews::normalized(record)) << record.dump();
  // An array is not a record, however it is filled.
  EXPECT_FALSE(ListViews::normalized(Json::array()));
}

TEST(ListViews, NamesAreCutToSixtyCharactersAndTrimmed) {
  // 59 letters, a space, then more: the cut ends on the space, which is trimmed.
  std::string longName = std::string(59, 'a') + " " + std::string(15, 'b');
  // The text has 59 + 1 + 15 = 75 characters. The first 60 end in the blank, and trimming after
  // the cut leaves 59; trimming only before it would leave the blank in place.
  EXPECT_EQ(ListViews::cleanName(longName), std::string(59, 'a'));
  // Characters, not bytes or code points: e + combining acute counts once.
  std::string accented;
  // This makes 75 visible characters out of 150 code points.
  for (int i = 0; i < 75; ++i) accented += "e\u0301";
  auto cut = ListViews::cleanName(accented);
  ASSERT_TRUE(cut);
  // Each pair takes three bytes, so the cut leaves 180 bytes. A limit counted in code points would
  // have kept 30 letters.
  EXPECT_EQ(cut->size(), 60u * std::string("e\u0301").size());
  EXPECT_EQ(ListViews::cleanName("\n  Site walk \t\n"), "Site walk");
  // A missing name gives no name, just as a blank one does.
  EXPECT_FALSE(ListViews::cleanName(std::nullopt));
}

// All lookups by name in this suite rest on this comparison: blanks at the ends, case and the way
// an accent is encoded do not matter, but punctuation does.
TEST(ListViews, NamesMatchTrimmedWithoutCaseAndCanonically) {
  EXPECT_TRUE(ListViews::same(" Review ", "Review"));
  EXPECT_TRUE(ListViews::same("review", "Review"));
  EXPECT_FALSE(ListViews::same("Review.", "Review"));
  // One side has a single code point for the accented letter, the other a plain E followed by a
  // combining accent.
  EXPECT_TRUE(ListViews::same("Caf\u00E9", "CAFE\u0301"));
  EXPECT_TRUE(ListViews::isBuiltin("take-OFF"));
  // The built-in comes back under its own spelling, whatever spelling was asked for.
  EXPECT_EQ(ListViews::name(*ListViews::builtin(" default ")), "Default");
}

TEST(ListViews, SortsAndWidthsAreHeldToTheirRules) {
  struct Case {
    Json sort;
    std::string expected;
  };
  // Sort keys match exactly, capitals included. "page" is a sort key of the row model but not of a
  // view, so it falls back to order like any unknown text or a number.
  for (const auto& c : std::vector<Case>{{"sheet", "sheet"}, {"Sheet", "order"}, {"page", "order"}, {5, "order"}})
    EXPECT_EQ(ListViews::normalized({{"name", "s"}, {"sort", c.sort}})->at("sort"), c.expected) << c.sort.dump();

  struct Width {
    Json given;
    std::int64_t expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // A number is rounded and held between 30 and 800: 100.5 gives 101, 29.5 gives 30 and -3 gives
  // 30. Whatever is not a number, such as the text "150", a missing width or NaN, gives 100. The
  // infinities and 1e300 must be limited before they become an integer, since C++ leaves that
  // conversion undefined for values that do not fit.
  const std::vector<Width> widths = {
      {12, 30},  {1000, 800}, {100.5, 101}, {-3, 30}, {"150", 100}, {Json(), 100},
      {std::nan(""), 100}, {inf, 800}, {-inf, 30}, {1e300, 800}, {29.5, 30}, {99.4, 99},
  };
  for (const auto& w : widths) EXPECT_EQ(widthOf(w.given), w.expected) << w.given.dump();

  // Columns without a usable id are skipped; none left gives the defaults. Ids are kept as given.
  auto columns = [](Json given) { return ListViews::normalized({{"name", "c"}, {"columns", given}})->at("columns"); };
  EXPECT_EQ(columns(Json::array()), ListViews::defaultColumns());
  // The three ids are missing, empty and a number. None is usable, so the result is the same as
  // for an empty list.
  EXPECT_EQ(columns(Json::array({Json{{"width", 50}}, Json{{"id", ""}}, Json{{"id", 3}}})), ListViews::defaultColumns());
  // A repeated id is not merged: both columns stay, each with its own width.
  EXPECT_EQ(columns(Json::array({Json{{"id", "x"}}, Json{{"id", "x"}, {"width", 40}}})),
            Json::parse(R"([{"id":"x","width":100},{"id":"x","width":40}])"));
}

TEST(ListViews, TextListsAndTimesTakeTheirCanonicalForm) {
  // Entries are trimmed, and empty ones and the number are dropped. "Open" and "open" both stay,
  // because the list keeps its spellings.
  auto view = ListViews::normalized({{"name", "t"}, {"statuses", Json::array({" Open ", "", 5, "open"})}});
  EXPECT_EQ(view->at("statuses"), Json::array({"Open", "open"}));
  // Case is folded only when the list is turned into a set for comparison, where the two become
  // one.
  EXPECT_EQ(ListViews::set(view->at("statuses")).size(), 1u);

  struct Case {
    std::string given;
    std::optional<std::string> expected;
  };
  // Times are stored in UTC with whole seconds, so 15:07 at +01:00 becomes 14:07 and the .250
  // goes. A date without a time does not count as a time.
  for (const auto& c : std::vector<Case>{{"2024-03-05T15:07:00.250+01:00", "2024-03-05T14:07:00Z"},
                                         {"2024-03-05T14:07:00Z", "2024-03-05T14:07:00Z"},
                                         {"2024-03-05", std::nullopt},
                                         {"soon", std::nullopt},
                                         {"", std::nullopt}}) {
    auto v = ListViews::normalized({{"name", "t"}, {"changedSince", c.given}});
    // An unreadable time only leaves its key out; the view itself stays valid.
    EXPECT_EQ(json::str(*v, "changedSince"), c.expected) << c.given;
  }
}

// A description names the sort first and the number of columns last, with the settings that differ
// from a plain list in between.
TEST(ListViews, TheBuiltInsAreDescribedAsShipped) {
  EXPECT_EQ(names(ListViews::builtins()), (std::vector<std::string>{"Default", "Review", "Take-off"}));
  std::vector<std::string> described;
  for (const auto& v : ListViews::builtins()) described.push_back(ListViews::describe(v));
  EXPECT_EQ(described, (std::vector<std::string>{"As Drawn \u00B7 11 columns", "By Status \u00B7 grouped \u00B7 5 columns",
                                                 "By Subject \u00B7 grouped \u00B7 measurements only \u00B7 4 columns"}));
  // These records are not normalised first, so describe has to cope with missing keys by itself.
  Json door = {{"sort", "date"},
               {"groups", false},
               {"statuses", Json::array({"Open", "Closed"})},
               {"filter", "door"},
               {"columns", ListViews::defaultColumns()}};
  EXPECT_EQ(ListViews::describe(door), "By Date \u00B7 status Open, Closed \u00B7 \u201Cdoor\u201D \u00B7 11 columns");
  // An unknown sort is described like the drawn order, and a single column gets the singular.
  Json one = {{"sort", "bogus"}, {"authors", Json::array({"Ann"})}, {"modifiedBy", true}, {"wholeSet", true},
              {"columns", Json::array({Json{{"id", "subject"}}})}};
  EXPECT_EQ(ListViews::describe(one), "As Drawn \u00B7 by Ann \u00B7 modified by \u00B7 Whole Set \u00B7 1 column");
}

// Cleaning keeps the order of the stored array, and the built-ins are laid over it only when the
// views are offered.
TEST(ListViews, StoredArraysAreCleanedAndBuiltInsReplacedByTheirChangedCopies) {
  // The bare text and the blank name are unusable. MINE repeats Mine, and the first of the two is
  // kept. "review" is accepted although a built-in has that name: it is the changed copy of it.
  const Json raw = Json::array({"text", Json{{"name", ""}}, named("Mine"), named("MINE", {{"sort", "author"}}),
                                named("review", {{"sort", "author"}})});
  auto stored = ListViews::list(raw);
  EXPECT_EQ(names(stored), (std::vector<std::string>{"Mine", "review"}));
  EXPECT_TRUE(ListViews::list(Json("not an array")).empty());

  // With nothing stored, the three built-ins are offered unchanged.
  EXPECT_EQ(names(ListViews::effective({})), (std::vector<std::string>{"Default", "Review", "Take-off"}));
  for (const auto& n : {"Default", "Review", "Take-off"}) EXPECT_FALSE(ListViews::isChanged({}, n));
  auto offered = ListViews::effective(stored);
  // The changed copy takes the built-in's place and spelling instead of being added at the end.
  // The user's own views follow.
  EXPECT_EQ(names(offered), (std::vector<std::string>{"Default", "Review", "Take-off", "Mine"}));
  EXPECT_EQ(offered[1].at("sort"), "author");
  EXPECT_TRUE(ListViews::isChanged(stored, "REVIEW"));
  // Changed is said only of built-ins, so a stored user view does not count.
  EXPECT_FALSE(ListViews::isChanged(stored, "Mine"));
  EXPECT_EQ(ListViews::find(stored, " mine ")->at("name"), "Mine");
  EXPECT_FALSE(ListViews::find(stored, "Other"));
}

TEST(ListViews, SavingNamesTheRecordAsStoredOrAsTheBuiltIn) {
  const Json arrangement = {{"name", "x"}, {"sort", "author"}};
  // The name inside the arrangement is ignored. The one given is trimmed and, as it means a
  // built-in, stored with that built-in's spelling.
  auto afterDefault = ListViews::save({}, "  default ", arrangement);
  EXPECT_EQ(names(afterDefault), std::vector<std::string>{"Default"});
  EXPECT_TRUE(ListViews::isChanged(afterDefault, "Default"));
  EXPECT_EQ(ListViews::effective(afterDefault)[0].at("sort"), "author");
  // Resetting drops the stored copy, which brings the shipped view back.
  EXPECT_TRUE(ListViews::reset(afterDefault, "Default").empty());

  // A blank name does not fail here; the arrangement is saved as Default.
  EXPECT_EQ(names(ListViews::save({}, " \t", arrangement)), std::vector<std::string>{"Default"});

  std::vector<Json> stored = {*ListViews::normalized(named("A")), *ListViews::normalized(named("mine"))};
  // Saving over an existing view keeps its place and its spelling "mine"; only the contents
  // change.
  auto over = ListViews::save(stored, "Mine", arrangement);
  EXPECT_EQ(names(over), (std::vector<std::string>{"A", "mine"}));
  EXPECT_EQ(over[1].at("sort"), "author");
  // A name not yet in use goes to the end.
  EXPECT_EQ(names(ListViews::save(stored, "New", arrangement)), (std::vector<std::string>{"A", "mine", "New"}));
}

TEST(ListViews, RenameRefusesTakenBlankAndBuiltInNames) {
  std::vector<Json> stored = {*ListViews::normalized(named("Mine")), *ListViews::normalized(named("Other"))};
  // The new name equals the old one apart from case. The check for taken names has to pass over
  // the view being renamed, or its capitals could not be changed.
  auto renamed = ListViews::rename(stored, "Mine", "MINE");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(names(*renamed), (std::vector<std::string>{"MINE", "Other"}));
  // The old name is matched like any other, and the new one is trimmed before it is stored.
  EXPECT_EQ(names(*ListViews::rename(stored, "mine", "  Walk  ")), (std::vector<std::string>{"Walk", "Other"}));
  struct Refused {
    std::vector<Json> stored;
    std::string from, to;
  };
  // In order: a blank new name, the name of a built-in, a built-in as the source, a name taken in
  // another case, an unknown source and an empty list.
  for (const auto& r : std::vector<Refused>{{stored, "Mine", " "},
                                            {stored, "Mine", "review"},
                                            {stored, "Review", "Anything"},
                                            {stored, "Mine", "other"},
                                            {stored, "Missing", "New"},
                                            {{}, "Mine", "New"}})
    EXPECT_FALSE(ListViews::rename(r.stored, r.from, r.to)) << r.from << " to " << r.to;
}

TEST(ListViews, DeleteSparesBuiltInsResetSparesUserViewsAndMergePutsIncomingFirst) {
  std::vector<Json> stored = {*ListViews::normalized(named("Review", {{"sort", "author"}})),
                              *ListViews::normalized(named("Mine"))};
  // The stored copy of a built-in is not removed by a delete, in whatever case it is named. The
  // list comes back as it was.
  EXPECT_EQ(ListViews::deleteView(stored, "review"), stored);
  EXPECT_EQ(names(ListViews::deleteView(stored, " MINE")), std::vector<std::string>{"Review"});
  // Reset is the counterpart: it removes only copies of built-ins and leaves Mine alone.
  EXPECT_EQ(ListViews::reset(stored, "Mine"), stored);
  EXPECT_EQ(names(ListViews::reset(stored, "Review")), std::vector<std::string>{"Mine"});

  auto a = *ListViews::normalized(named("A")), b = *ListViews::normalized(named("B", {{"sort", "author"}}));
  auto b2 = *ListViews::normalized(named("b")), c = *ListViews::normalized(named("C"));
  // The first list wins where names meet, so b is dropped in favour of B and only C is added from
  // the second.
  auto merged = ListViews::merge({a, b}, {b2, c});
  EXPECT_EQ(names(merged), (std::vector<std::string>{"A", "B", "C"}));
  // The sort shows that the record of B was kept too, not just its spelling.
  EXPECT_EQ(merged[1].at("sort"), "author");
}

// A missing key is no obstacle: these records are compared without being normalised first.
TEST(ListViews, TheDifferenceListsTheKeysThatMatterInOrder) {
  const Json base = {{"name", "a"}, {"statuses", Json::array({"Open", "Closed"})}, {"filter", "door"}};
  Json reordered = base;
  // None of these three changes counts. The name is not part of the arrangement, statuses are
  // compared as sets without case or outer blanks, and the filter is compared trimmed, although
  // normalisation stores it untrimmed.
  reordered["name"] = "other";
  reordered["statuses"] = Json::array({"closed", " OPEN"});
  reordered["filter"] = "door ";
  EXPECT_TRUE(ListViews::diff(base, reordered, true).empty());

  Json whole = base;
  whole["wholeSet"] = true;
  // The last argument decides whether the whole-set switch takes part in the comparison.
  EXPECT_TRUE(ListViews::diff(base, whole, false).empty());
  EXPECT_EQ(ListViews::diff(base, whole, true), std::vector<std::string>{"wholeSet"});

  // The filter differs from the base only in its capital D and is still listed, so case counts
  // there, unlike in the statuses.
  Json everything = {{"sort", "author"},  {"groups", false},         {"modifiedBy", true},
                     {"filter", "Door"},  {"changedSince", "2024-01-01T00:00:00Z"},
                     {"statuses", Json::array({"x"})}, {"authors", Json::array({"y"})},
                     {"sheets", Json::array({"1"})}, {"measurementsOnly", true},
                     {"wholeSet", true},  {"columns", Json::array({Json{{"id", "subject"}, {"width", 151}}})}};
  // The order of the result is fixed by diff, whatever the order of keys in the records.
  EXPECT_EQ(ListViews::diff(base, everything, true),
            (std::vector<std::string>{"sort", "groups", "modifiedBy", "filter", "changedSince", "statuses", "authors",
                                      "sheets", "measurementsOnly", "wholeSet", "columns"}));
}

// The arrangement holds nothing but defaults, so it matches both Default and the stored view Mine.
// The name last applied settles which of them is reported.
TEST(ListViews, TheCurrentViewPrefersTheLastAppliedOne) {
  const Json arrangement = *ListViews::normalized(named("x"));
  std::vector<Json> stored = {*ListViews::normalized(named("Mine"))};
  // The answer has the stored spelling, not the one remembered.
  EXPECT_EQ(ListViews::current(stored, arrangement, std::string("mine"), false), "Mine");
  EXPECT_EQ(ListViews::current(stored, arrangement, std::nullopt, false), "Default");
  // A remembered view that no longer exists is passed over, and the search goes on as if none had
  // been remembered.
  EXPECT_EQ(ListViews::current(stored, arrangement, std::string("Gone"), false), "Default");
  Json changed = arrangement;
  // A filter that no view has leaves no match, and the remembered name cannot force one.
  changed["filter"] = "zzz";
  EXPECT_FALSE(ListViews::current(stored, changed, std::string("Mine"), false));
}

TEST(ListViews, ProfilesCarryViewsReplacedOrMerged) {
  Json five = {{"views", Json::array()}};
  // Five names are one more than the summary lists, so the fifth turns into an ellipsis.
  for (const char* n : {"A", "B", "C", "D", "E"}) five["views"].push_back(named(n));
  EXPECT_EQ(ListViews::profileDetail(five), "A, B, C, D \u2026");
  // Removing the entry at index 4 leaves exactly four names, and the ellipsis must go.
  five["views"].erase(4);
  EXPECT_EQ(ListViews::profileDetail(five), "A, B, C, D");
  EXPECT_EQ(ListViews::profileDetail(Json::object()), "none");

  InMemorySettingsStore store;
  ListViews::setStored(store, {*ListViews::normalized(named("Mine", {{"sort", "author"}}))});
  ListViews::setLastName(store, std::string("Mine"));
  // Views that are not an array make the profile inapplicable: there is no message and the store
  // keeps what it had.
  EXPECT_FALSE(ListViews::applyProfile(store, {{"views", "none"}}, false));
  EXPECT_EQ(names(ListViews::stored(store)), std::vector<std::string>{"Mine"});

  // The profile's view goes first and Mine is kept behind it, which makes the two views of the
  // message.
  EXPECT_EQ(ListViews::applyProfile(store, {{"views", Json::array({named("T")})}}, true),
            "Markups List views merged: 2 views saved now.");
  EXPECT_EQ(names(ListViews::stored(store)), (std::vector<std::string>{"T", "Mine"}));
  EXPECT_EQ(ListViews::applyProfile(store, {{"views", Json::array({named("T")})}}, false),
            "Markups List views replaced: 1 view.");
  // An empty array is a valid list, unlike the text above, so replacing with it clears the stored
  // views.
  EXPECT_EQ(ListViews::applyProfile(store, {{"views", Json::array()}}, false), "Markups List views replaced: 0 views.");
  EXPECT_TRUE(ListViews::stored(store).empty());
  // The last name outlives the view it refers to. That does no harm, since a remembered name
  // without a view is passed over when the current view is looked up.
  EXPECT_EQ(ListViews::lastName(store), "Mine");
  ListViews::setLastName(store, std::nullopt);
  EXPECT_FALSE(ListViews::lastName(store));
}

// Each kind of filter is tried alone. The sheet label and whether the markup measures are handed
// in beside the record, because admits does not work them out itself.
TEST(ListViews, TheRowFilterAdmitsByStatusAuthorSheetAndMeasurement) {
  struct Case {
    const char* what;
    Json view;
    Json markup;
    std::string sheet;
    bool measures;
    bool admitted;
  };
  // Choosing None admits a markup whose status is missing, blank or the word itself in any case.
  const Json none = {{"statuses", Json::array({"None"})}};
  const Json noneOrAccepted = {{"statuses", Json::array({"none", "Accepted"})}};
  const Json team = {{"authors", Json::array({"Field Team"})}};
  // A sheet can be chosen by its number, counted from one: 3 admits page 2 and refuses page 1,
  // even though the sheet also has a label.
  const Json third = {{"sheets", Json::array({"3"})}};
  const Json a101 = {{"sheets", Json::array({"a-101"})}};
  const Json measuring = {{"measurementsOnly", true}};
  const std::vector<Case> cases = {
      {"nothing filters", Json::object(), {{"status", "Rejected"}}, "", false, true},
      {"no status", none, Json::object(), "", false, true},
      {"blank status", none, {{"status", "  "}}, "", false, true},
      {"none status", none, {{"status", " none "}}, "", false, true},
      {"accepted is not none", none, {{"status", "Accepted"}}, "", false, false},
      {"none or accepted", noneOrAccepted, {{"status", "accepted"}}, "", false, true},
      {"author case and blanks", team, {{"author", "field team "}}, "", false, true},
      {"another author", team, {{"author", "Field"}}, "", false, false},
      {"sheet number", third, {{"page", 2}}, "A-101", false, true},
      {"sheet number elsewhere", third, {{"page", 1}}, "A-101", false, false},
      {"sheet label", a101, {{"page", 0}}, "A-101", false, true},
      {"no measurement", measuring, Json::object(), "", false, false},
      {"a measurement", measuring, Json::object(), "", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListViews::admits(c.markup, c.sheet, c.measures, c.view), c.admitted) << c.what;
    // Each view in the table is either empty or has one working filter, so being non-empty is the
    // right expectation for this table only.
    EXPECT_EQ(ListViews::hasRowFilters(c.view), !c.view.empty()) << c.what;
  }
  // Filters of the wrong type are ignored, so a text in place of the list or the switch hides no
  // rows.
  EXPECT_FALSE(ListViews::hasRowFilters({{"statuses", "Open"}, {"measurementsOnly", "yes"}}));
}

}  // namespace
}  // namespace quova
