// The options bar's logic: which groups apply, what the bar is titled, the value every control shows
// for a style, what each control sends and the fill-gap steps (the firm standard's locks: tests/unit/standards).
#include <gtest/gtest.h>

#include "core/layout/OptionsBarModel.hpp"

using namespace quova;
using namespace quova::OptionsBarModel;

namespace {

// Joins the group names with commas so that a whole list, order included, can be compared as one
// string; an empty list gives "".
std::string groups(const std::vector<Opt>& list) {
  std::string out;
  for (auto opt : list) out += (out.empty() ? "" : ",") + std::string(name(opt));
  return out;
}

Json record(const std::string& type, const std::string& subject = "") {
  Json r = {{"id", type + "-1"}, {"type", type}};
  if (!subject.empty()) r["subject"] = subject;
  return r;
}

}  // namespace

// A tool with no options, an empty name included, yields an empty list. "multiple" is no tool but
// the type that shown reports for a selection of mixed types.
TEST(OptionsBarGroups, FollowTheToolOrMarkupType) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"rect", "colour,fill,width,opacity,cloud"},
      {"highlight", "colour,opacity"},
      {"callout", "colour,fill,width,opacity,ends,font,size,emphasis,align"},
      {"text", "colour,fill,width,opacity,font,size,emphasis,align"},
      {"measureCount", "colour,width,opacity"},
      {"measureLength", "colour,width,opacity,ends,size"},
      {"multiple", "colour,fill,width,opacity"},
      {"dynamicfill", "colour,fill,width,opacity,size,gap"},
      {"stamp", "colour,width,opacity,font,size,emphasis"},
      {"pen", "colour,width,opacity"},
      {"select", ""},
      {"edittext", ""},
      {"", ""},
  };
  for (const auto& [type, expected] : cases) EXPECT_EQ(groups(options(type)), expected) << type;
}

TEST(OptionsBarGroups, ShownTypeTitleAndKey) {
  Json mixed = Json::array({record("rect"), record("ellipse")});
  // The arguments are the current tool, the selected markups, whether the host has its own
  // handler, and whether the row is suppressed. With a selection, the markups decide the type
  // instead of the tool.
  auto s = shown("select", mixed, false, false);
  EXPECT_EQ(s.type, "multiple");
  EXPECT_EQ(s.title, "2 markups");
  EXPECT_EQ(captionTip(s), "2 markups");

  // Two markups of one type keep that type's full groups, cloud included, though the title is
  // still the count.
  s = shown("select", Json::array({record("rect"), record("rect")}), false, false);
  EXPECT_EQ(groups(s.groups), "colour,fill,width,opacity,cloud");
  EXPECT_EQ(s.title, "2 markups");

  s = shown("select", Json::array({record("rect", "Door")}), false, false);
  // A lone markup's subject becomes the title.
  EXPECT_EQ(s.title, "Door");

  s = shown("rect", Json::array(), false, false);
  // The key joins the groups and the title, so a change in either one gives a different key.
  EXPECT_EQ(s.key, "colour,fill,width,opacity,cloud|Rectangle");
  EXPECT_EQ(captionTip(s), "Rectangle tool options");

  // The stamp tool offers no size; a selected stamp does, and stamps are bold unless they say otherwise.
  s = shown("stamp", Json::array(), false, false);
  EXPECT_EQ(groups(s.groups), "colour,width,opacity,font,emphasis");
  EXPECT_TRUE(values(Json::object(), s.stampStyle).bold);
  s = shown("select", Json::array({record("stamp")}), false, false);
  EXPECT_EQ(groups(s.groups), "colour,width,opacity,font,size,emphasis");

  // A host with its own handler never offers the fill gap; a suppressed row offers nothing.
  EXPECT_EQ(groups(shown("dynamicfill", Json::array(), true, false).groups), "colour,fill,width,opacity,size");
  s = shown("rect", Json::array(), false, true);
  EXPECT_TRUE(s.groups.empty());
  EXPECT_FALSE(captionTip(s));
}

// A listed choice is selected when the value is close to it, and the text then shows the choice:
// 0.77 reads as 75%. At 0.8 the nearest choice is 5 points away, so the index is -1 and the text
// shows the value itself. A style without a width or opacity reads as 1 pt and 100%.
TEST(OptionsBarValues, PopUpsSelectTheNearestListedChoiceOrShowTheValue) {
  struct Case {
    Json style;
    int widthIndex;
    std::string widthText;
    int opacityIndex;
    std::string opacityText;
  };
  const std::vector<Case> cases{
      {{{"opacity", 0.77}}, 1, "1 pt", 1, "75%"},
      {{{"opacity", 0.8}}, 1, "1 pt", -1, "80%"},
      {{{"opacity", 0.485}}, 1, "1 pt", 2, "50%"},  // 48.5 rounds away from zero to 49
      {{{"width", 1.005}}, 1, "1 pt", 0, "100%"},
      {{{"width", 5}}, -1, "5 pt", 0, "100%"},
      {{{"width", 0.5}, {"opacity", 0.25}}, 0, "0.5 pt", 3, "25%"},
  };
  for (const auto& c : cases) {
    auto v = values(c.style, false);
    EXPECT_EQ(v.widthIndex, c.widthIndex) << c.style.dump();
    EXPECT_EQ(v.widthText, c.widthText) << c.style.dump();
    EXPECT_EQ(v.opacityIndex, c.opacityIndex) << c.style.dump();
    EXPECT_EQ(v.opacityText, c.opacityText) << c.style.dump();
  }
}

TEST(OptionsBarValues, ColoursEndsTextAndDefaults) {
  auto v = values({{"stroke", "#ff0000"}, {"fill", "#00FF00"}, {"lineStart", "diamond"}, {"lineEnd", "closedArrow"},
                   {"cloud", true}, {"font", "DejaVu Sans"}, {"fontSize", 10.5}, {"bold", false}, {"align", "right"}},
                  true);
  // The swatch is given in upper case although the style stores lower case.
  EXPECT_EQ(v.markedSwatch, "#FF0000");
  ASSERT_TRUE(v.stroke);
  EXPECT_EQ(v.stroke->hex(), "#FF0000");
  EXPECT_TRUE(v.fillOn);
  EXPECT_EQ(v.startIndex, 0) << "an ending no pop-up lists shows None";
  EXPECT_EQ(v.endIndex, 2);
  EXPECT_TRUE(v.cloud);
  EXPECT_EQ(v.font, "DejaVu Sans");
  EXPECT_EQ(v.sizeText, "10.5");
  EXPECT_FALSE(v.bold) << "a stamp says it is not bold";
  EXPECT_EQ(v.align, "right");

  // "color" alone colours the well but marks no swatch; an unreadable fill leaves the box off.
  v = values({{"color", "#2563C9"}, {"fill", "nonsense"}}, false);
  ASSERT_TRUE(v.stroke);
  EXPECT_EQ(v.markedSwatch, "");
  EXPECT_FALSE(v.fillOn);
  EXPECT_FALSE(v.fill);
  EXPECT_EQ(v.font, "Helvetica");
  EXPECT_EQ(v.sizeText, "12");
  EXPECT_EQ(v.align, "left");
  EXPECT_FALSE(v.bold);
}

TEST(OptionsBarChanges, EachControlSendsItsKeys) {
  EXPECT_EQ(swatchChange("#E00000", false), Json({{"stroke", "#E00000"}, {"color", "#E00000"}}));
  EXPECT_EQ(swatchChange("#E00000", true), Json({{"fill", "#E00000"}})) << "Alt-click changes only the fill";
  // Turning fill off sends an explicit null, not a missing key, and the colour passed along is
  // ignored.
  EXPECT_EQ(fillChange(false, Colour{1, 0, 0, 1}).dump(), R"({"fill":null})");
  EXPECT_EQ(fillChange(true, Colour{1, 0, 0, 1}), Json({{"fill", "#FF0000"}}));
  // A stroke change writes both "stroke" and "color"; values can take the stroke colour from
  // "color" alone, so the two keys have to agree.
  EXPECT_EQ(strokeChange(Colour{0, 0, 1, 1}), Json({{"stroke", "#0000FF"}, {"color", "#0000FF"}}));
  EXPECT_EQ(widthChange(4), Json({{"width", 3.0}}));
  // Index -1 means no listed choice is selected. For a width that yields an empty change, but for
  // a line ending, below, it sends "none".
  EXPECT_TRUE(widthChange(-1).empty());
  EXPECT_EQ(opacityChange(2), Json({{"opacity", 0.5}}));
  EXPECT_EQ(endingChange(true, 1), Json({{"lineStart", "openArrow"}}));
  EXPECT_EQ(endingChange(false, -1), Json({{"lineEnd", "none"}}));
}

// Spaces around the number are ignored and both limits are accepted, but the whole text must be a
// number, so "12pt" is refused and not read as 12.
TEST(OptionsBarChanges, TypedSizesFromOneTo400) {
  const std::vector<std::pair<std::string, std::optional<double>>> cases{
      {" 13 ", 13}, {"1", 1}, {"400", 400}, {"10.5", 10.5}, {"0.5", std::nullopt},
      {"500", std::nullopt}, {"", std::nullopt}, {"12pt", std::nullopt}, {"abc", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    auto change = sizeChange(text);
    if (!expected) {
      EXPECT_FALSE(change) << text;
    } else {
      // This must be an ASSERT, since the next line dereferences the optional.
      ASSERT_TRUE(change) << text;
      EXPECT_EQ(json::num(*change, "fontSize"), *expected) << text;
    }
  }
}

TEST(OptionsBarChanges, FillGapMovesInHalfPoints) {
  // The value snaps to the nearest half point before the comparison, and no result means nothing
  // needs sending.
  EXPECT_FALSE(gapChange(4.2, 4.0)) << "4.2 rounds to the stored 4";
  // 4.3 is 8.6 half points, which rounds to 9 and gives 4.5.
  EXPECT_EQ(gapChange(4.3, 4.0), 4.5);
  // A gap of 0 is a real change, distinct from the empty result.
  EXPECT_EQ(gapChange(0.1, 4.0), 0.0);
  EXPECT_EQ(fillGapScript(4.5), "window.quova.setFillGap(4.5)");
  // The script keeps a decimal on whole numbers, while the titles below drop it.
  EXPECT_EQ(fillGapScript(4), "window.quova.setFillGap(4.0)");
  EXPECT_EQ(gapTitle(4), "4 pt");
  EXPECT_EQ(gapTitle(2.5), "2.5 pt");
  EXPECT_EQ(sizeTitle(12), "12");
  EXPECT_EQ(widthTitle(0.5), "0.5 pt");
}

