// The result cells as the find pane's rows show them: a sheet header in upper case, indented under a
// file's, with spoken labels; a hit with its match in bold where the engine's UTF-16 range lands in the
// snippet's UTF-8 text, also after a character outside the Basic Multilingual Plane.
#include <gtest/gtest.h>

#include "app/search/SearchCells.hpp"
#include "tests/support/UiTest.hpp"

namespace quova {
namespace {

class SearchCells : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { uitest::initGtk(); }
};

// The byte ranges of the label's bold parts.
std::vector<std::pair<guint, guint>> boldRanges(Gtk::Label& label) {
  std::vector<std::pair<guint, guint>> out;
  PangoAttrList* list = gtk_label_get_attributes(label.gobj());
  if (!list) return out;
  GSList* attrs = pango_attr_list_get_attributes(list);
  for (GSList* l = attrs; l; l = l->next) {
    auto* a = static_cast<PangoAttribute*>(l->data);
    if (a->klass->type == PANGO_ATTR_WEIGHT && reinterpret_cast<PangoAttrInt*>(a)->value == PANGO_WEIGHT_BOLD)
      out.emplace_back(a->start_index, a->end_index);
  }
  g_slist_free_full(attrs, reinterpret_cast<GDestroyNotify>(pango_attribute_destroy));
  return out;
}

TEST_F(SearchCells, HitCellsBoldTheMatchAtItsBytes) {
  struct Case {
    Json hit;
    std::vector<std::pair<guint, guint>> bold;
    bool detail;
  };
  const Case cases[] = {
      {Json{{"kind", "text"}, {"snippet", "x\xF0\x9F\x98\x80" "DOOR 2"}, {"match", {3, 7}}}, {{5, 9}}, false},
      {Json{{"kind", "markup"}, {"snippet", "caf\xC3\xA9 door"}, {"match", {5, 9}}, {"fieldLabel", "Comment"}, {"count", 2}},
       {{6, 10}}, true},
      {Json{{"kind", "text"}, {"snippet", "DOOR"}, {"match", {2, 9}}}, {}, false},
      {Json{{"kind", "text"}}, {}, false},
  };
  for (const auto& c : cases) {
    SearchHitCell cell;
    cell.show(c.hit);
    EXPECT_EQ(boldRanges(cell.label()), c.bold) << c.hit.dump();
    EXPECT_EQ(cell.detail().get_visible(), c.detail) << c.hit.dump();
    EXPECT_EQ(std::string(cell.label().get_text()), c.hit.value("snippet", std::string()));
    cell.setSelected(true);
    EXPECT_EQ(boldRanges(cell.label()), c.bold) << "selected " << c.hit.dump();
  }
  SearchHitCell markup;
  markup.show(Json{{"kind", "markup"}, {"snippet", "door"}, {"fieldLabel", "Comment"}, {"count", 2}});
  EXPECT_EQ(markup.detail().get_text(), "Comment \u00B7 2\u00D7");
}

TEST_F(SearchCells, HeadersShowTheirTitleAndCountIndentedByKind) {
  SearchHeaderCell sheet;
  sheet.show(SearchHits::Row{SearchHits::Row::Type::sheet, "a-101", 3, false, 0});
  SearchHeaderCell file;
  file.show(SearchHits::Row{SearchHits::Row::Type::file, "Doors.pdf", 1, true, 0});
  EXPECT_EQ(sheet.title(), "A-101");
  EXPECT_EQ(sheet.count(), "3");
  EXPECT_EQ(file.title(), "Doors.pdf (open)");
  EXPECT_EQ(sheet.get_margin_start(), file.get_margin_start() + 4);
}

}  // namespace
}  // namespace quova
