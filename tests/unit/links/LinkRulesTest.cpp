// The rules of links that need no window: drafts from the engine's records and back, web addresses and
// stored file paths.
#include <gtest/gtest.h>

#include "core/links/LinkDraft.hpp"
#include "core/links/Links.hpp"

using namespace quova;

// An address with @ and no slash becomes a mail link, and with a path it gets https. A scheme
// already there is kept in its own letter case, but the refusal ignores case. Browsers drop a tab
// inside a URL, so "java\tscript:" would still run as a script and is refused too.
TEST(LinkRules, WebAddressesGetASchemeAndScriptsOrLocalFilesAreRefused) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"office@example.com", "mailto:office@example.com"},
      {"office@example.com/x", "https://office@example.com/x"},
      {"example.com/spec", "https://example.com/spec"},
      {"ftp:x", "ftp:x"},
      {"Mailto:x", "Mailto:x"},
      {"  \texample.com\n", "https://example.com"},
      {"javascript:alert(1)", std::nullopt},
      {"JavaScript:alert(1)", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"java\tscript:alert(1)", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& [typed, want] : cases) EXPECT_EQ(Links::normalizedURL(typed), want) << typed;
}

TEST(LinkRules, AFileBelowTheDocumentsFolderIsStoredRelativeToIt) {
  // The comparison goes by whole folder names after "." is resolved. A plain prefix test would
  // take "/p/Set 2" for a folder inside "/p/Set". Without a document there is nothing to be
  // relative to, and the path stays absolute.
  const std::optional<std::filesystem::path> doc = "/p/Set/A-101.pdf";
  EXPECT_EQ(Links::relativePath("/p/Set/Structure/S-1.pdf", doc), "Structure/S-1.pdf");
  EXPECT_EQ(Links::relativePath("/p/Set/./A-201.pdf", doc), "A-201.pdf");
  EXPECT_EQ(Links::relativePath("/p/Set 2/A-201.pdf", doc), "/p/Set 2/A-201.pdf") << "a sibling whose name begins alike";
  EXPECT_EQ(Links::relativePath("/p/Other/A-201.pdf", doc), "/p/Other/A-201.pdf");
  EXPECT_EQ(Links::relativePath("/p/Other/A-201.pdf", std::nullopt), "/p/Other/A-201.pdf");
}

TEST(LinkRules, EngineRecordsBecomeDraftsAndDraftsBecomeTheSameActions) {
  struct Case {
    Json action;
    std::string kind, fit;
    Json sentBack;  // the action of the draft's spec
  };
  // Not every action comes back unchanged. A fit of "width" becomes "page", a region without its
  // rectangle is still a region in the draft but is sent as "page", and a bare web address gains
  // its scheme.
  const Case cases[] = {
      {{{"kind", "sheet"}, {"page", 2}, {"view", {{"fit", "page"}}}}, "sheet", "page",
       {{"kind", "sheet"}, {"page", 2}, {"view", {{"fit", "page"}}}}},
      {{{"kind", "sheet"}, {"page", 2}, {"view", {{"fit", "width"}}}}, "sheet", "page",
       {{"kind", "sheet"}, {"page", 2}, {"view", {{"fit", "page"}}}}},
      {{{"kind", "sheet"}, {"page", 1}, {"view", {{"fit", "region"}, {"rect", {1, 2, 3, 4}}}}}, "sheet", "region",
       {{"kind", "sheet"}, {"page", 1}, {"view", {{"fit", "region"}, {"rect", {1, 2, 3, 4}}}}}},
      {{{"kind", "sheet"}, {"page", 1}, {"view", {{"fit", "region"}}}}, "sheet", "region",
       {{"kind", "sheet"}, {"page", 1}, {"view", {{"fit", "page"}}}}},
      {{{"kind", "view"}, {"page", 3}, {"view", {{"zoom", 2}}}}, "view", "page",
       {{"kind", "view"}, {"page", 3}, {"view", {{"zoom", 2}}}}},
      {{{"kind", "url"}, {"url", "example.com"}}, "url", "page", {{"kind", "url"}, {"url", "https://example.com"}}},
      {{{"kind", "file"}, {"file", "A-201.pdf"}, {"page", 4}}, "file", "page",
       {{"kind", "file"}, {"file", "A-201.pdf"}, {"page", 4}}},
  };
  for (const auto& c : cases) {
    Json link = {{"id", "l1"}, {"page", 0}, {"rect", {10, 20, 30, 40}}, {"border", "box"}, {"action", c.action}};
    auto draft = LinkDraft::fromLink(link, "#AABBCC");
    EXPECT_EQ(draft.kind, c.kind) << c.action;
    EXPECT_EQ(draft.fit, c.fit) << c.action;
    EXPECT_EQ(draft.colour, "#AABBCC") << "a missing colour is the last one used";
    auto spec = draft.spec();
    ASSERT_TRUE(spec) << c.action;
    EXPECT_EQ((*spec)["action"], c.sentBack);
    EXPECT_EQ((*spec)["rect"], Json({10, 20, 30, 40}));
  }
  auto file = LinkDraft::fromLink({{"action", {{"kind", "file"}, {"file", "A.pdf"}, {"page", 4}}}});
  // The draft counts file pages from 1 and the engine from 0, so 4 is shown as 5. A filePage of 0
  // would give -1 and is sent as 0.
  EXPECT_EQ(file.filePage, 5);
  file.filePage = 0;
  EXPECT_EQ((*file.spec())["action"]["page"], 0);
}

// The unknown action is only flagged as other. The spec then carries no action key at all, while
// the markup and page go back as they came.
TEST(LinkRules, AnActionThisEditorDoesNotHandleIsSavedWithoutOne) {
  auto draft = LinkDraft::fromLink({{"id", "l"}, {"page", 1}, {"rect", {1, 1, 2, 2}}, {"markup", "m"},
                                    {"action", {{"kind", "other"}, {"page", 3}}}});
  EXPECT_TRUE(draft.other);
  draft.kind = "url";  // what the sheet's controls say does not count for it
  auto spec = draft.spec();
  ASSERT_TRUE(spec);
  EXPECT_FALSE(spec->contains("action"));
  EXPECT_EQ((*spec)["markup"], "m");
  EXPECT_EQ((*spec)["page"], 1);
}

TEST(LinkRules, AnIncompleteDraftGivesNoSpec) {
  LinkDraft draft(0, {1, 1, 2, 2});
  // Each kind lacks the part it needs: a view, an address or a file.
  for (const char* kind : {"view", "url", "file"}) {
    draft.kind = kind;
    EXPECT_FALSE(draft.spec()) << kind;
  }
  draft.kind = "url";
  // A refused address counts like an absent one, so no spec carries it to the engine.
  draft.url = "javascript:alert(1)";
  EXPECT_FALSE(draft.spec());
}
