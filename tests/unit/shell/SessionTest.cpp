/*
 * Checks how open windows and per-file views survive between runs. Session turns a list of paths
 * and frames into JSON, reads it back and decides which windows to reopen, while FileMemory keeps
 * a newest-first list of zoom and scroll values. Both work on plain JSON values and also through a
 * DefaultsAccess pair of read and write functions, which MapDefaults backs with a map. Much of the
 * input is damaged on purpose, since stored values may hold anything.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/shell/FileMemory.hpp"
#include "core/shell/Session.hpp"

namespace quova {
namespace {

// An in-memory defaults store. The transparent comparator lets find take a string_view without
// building a string.
struct MapDefaults {
  std::map<std::string, Json, std::less<>> values;
  DefaultsAccess access() {
    // Both functions capture this, so the MapDefaults must outlive the access made from it. A
    // temporary one lasts until the end of its full expression.
    return {[this](std::string_view k) -> std::optional<Json> {
              auto it = values.find(k);
              if (it == values.end()) return std::nullopt;
              return it->second;
            },
            [this](std::string_view k, const Json& v) { values[std::string(k)] = v; }};
  }
};

TEST(Session, SavesAndReadsBackInOrder) {
  MapDefaults d;
  std::vector<SessionEntry> entries{{"/plans/a.pdf", {10, 20, 1200, 800}}, {"/plans/b c.pdf", {34.5, -24, 1200, 800}}};
  Session::save(d.access(), entries);
  EXPECT_EQ(d.values["openDocuments"][0]["frame"], "{{10, 20}, {1200, 800}}");
  EXPECT_EQ(d.values["openDocuments"][1]["frame"], "{{34.5, -24}, {1200, 800}}");
  EXPECT_EQ(Session::saved(d.access()), entries);

  // Saving no entries writes an empty array over the earlier list, so closed documents do not come
  // back.
  Session::save(d.access(), {});
  EXPECT_EQ(d.values["openDocuments"], Json::array());
}

TEST(Session, ABadEntryIsSkippedNotTheWholeSession) {
  Json stored = Json::parse(R"([
    {"path": "/a.pdf", "frame": "{{0, 0}, {900, 700}}"},
    42,
    {"frame": "{{0, 0}, {900, 700}}"},
    {"path": 7},
    {"path": "/b.pdf"},
    {"path": "/c.pdf", "frame": "garbage"},
    {"path": "/d.pdf", "frame": "{{1, 2}, {3}}"}
  ])");
  auto got = Session::decode(stored);
  // An entry without a usable path is dropped, but one whose frame is missing or malformed keeps
  // its path and gets a default frame.
  std::vector<SessionEntry> want{{"/a.pdf", {0, 0, 900, 700}}, {"/b.pdf", {}}, {"/c.pdf", {}}, {"/d.pdf", {}}};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(Session::decode(Json("not a list")).empty());
  EXPECT_TRUE(Session::saved(MapDefaults{}.access()).empty());
}

TEST(Session, ReopensExistingFilesWithFramesWiderThan100) {
  std::vector<SessionEntry> entries{{"/a.pdf", {5, 6, 1000, 700}}, {"/gone.pdf", {0, 0, 900, 700}},
                                    {"/b.pdf", {5, 6, 100, 700}}, {"/c.pdf", {}}};
  auto exists = [](const std::string& p) { return p != "/gone.pdf"; };
  // The width must exceed 100: "/b.pdf" at exactly 100 reopens without a frame, as does "/c.pdf"
  // with the default one. The missing file is left out.
  std::vector<SessionWindow> want{{"/a.pdf", WindowFrame{5, 6, 1000, 700}}, {"/b.pdf", std::nullopt}, {"/c.pdf", std::nullopt}};
  EXPECT_EQ(Session::windowsToReopen(entries, exists), want);
}

TEST(FileMemory, NewestFirstOneEntryPerFile) {
  Json stored;
  stored = FileMemory::remember(stored, "/plans/a.pdf", 1.5, 100);
  stored = FileMemory::remember(stored, "/plans/b.pdf", std::nullopt, 20);
  // The path is normalised before comparing, so this updates the first entry and moves it to the
  // front instead of adding a third.
  stored = FileMemory::remember(stored, "/plans/./a.pdf", std::nullopt, 300);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]["path"], "/plans/a.pdf");
  // Remembering without a zoom removes the earlier one.
  EXPECT_EQ(FileMemory::recall(stored, "/plans/sub/../a.pdf"), (FileView{std::nullopt, 300}));
  EXPECT_EQ(FileMemory::recall(stored, "/plans/b.pdf"), (FileView{std::nullopt, 20}));
  EXPECT_EQ(FileMemory::recall(stored, "/plans/c.pdf"), std::nullopt);
}

TEST(FileMemory, KeepsAtMost300AndDropsTheOldest) {
  Json stored;
  // 301 files are remembered, f0 to f300, so exactly one, the oldest, falls off the end.
  for (int i = 0; i < 301; ++i) stored = FileMemory::remember(stored, "/f" + std::to_string(i) + ".pdf", i, i);
  EXPECT_EQ(stored.size(), 300u);
  EXPECT_EQ(FileMemory::recall(stored, "/f0.pdf"), std::nullopt);
  EXPECT_EQ(FileMemory::recall(stored, "/f1.pdf"), (FileView{1.0, 1.0}));
  EXPECT_EQ(FileMemory::recall(stored, "/f300.pdf"), (FileView{300.0, 300.0}));
}

TEST(FileMemory, ReadsDamagedValuesWithoutLosingGoodEntries) {
  Json stored = Json::parse(R"([{"path": "/a.pdf", "zoom": 2}, 5, {"zoom": 1}, {"path": "/b.pdf", "zoom": "x", "scroll": 4}])");
  EXPECT_EQ(FileMemory::recall(stored, "/a.pdf"), (FileView{2.0, 0}));
  EXPECT_EQ(FileMemory::recall(stored, "/b.pdf"), (FileView{std::nullopt, 4}));
  Json after = FileMemory::remember(stored, "/c.pdf", std::nullopt, 1);
  ASSERT_EQ(after.size(), 4u);  // the entry without a path stays; the number does not
  // The new entry takes index 0 and "/a.pdf" index 1, which leaves the pathless entry at 2.
  EXPECT_EQ(after[2], Json::parse(R"({"zoom": 1})"));
  EXPECT_EQ(FileMemory::remember(Json("bad"), "/c.pdf", std::nullopt, 1).size(), 1u);

  MapDefaults d;
  FileMemory::remember(d.access(), "/x.pdf", 0.5, 9);
  EXPECT_EQ(FileMemory::recall(d.access(), "/x.pdf"), (FileView{0.5, 9}));
}

}  // namespace
}  // namespace quova
