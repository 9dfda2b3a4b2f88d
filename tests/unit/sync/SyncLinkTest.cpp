// A drawing's sync link: its file beside the drawing, what reads as a link and what doesn't, and the
// engine's queue kept with its JSON kinds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/document/DiskFile.hpp"
#include "core/sync/SyncLink.hpp"
#include "tests/support/TempFolder.hpp"

using namespace quova;

namespace {

// Members shared by the JSON rows below, without the outer braces: a row adds "{" before it and a
// comma, its own members and "}" after it.
const std::string kSyncLinkBase = R"("server":"https://s","project":"p1","projectName":"Tower","path":"A/A-101.pdf")";

}  // namespace

TEST(SyncLinkFile, ReadsWhatAFileHoldsAndRefusesWhatIsNoLink) {
  struct Case {
    std::string text;
    bool reads;
    std::optional<std::int64_t> docRev;
    std::optional<std::int64_t> protocol;
  };
  // A counter that is absent or null reads as nullopt, and an unknown member such as "extra" is
  // passed over. A number counts as an integer by its value: head 4.0 reads as 4, while 3.5
  // refuses the text. A wrong kind refuses the whole text even for an optional counter (docRev
  // 1.5, protocol true), as do a missing projectName, a queue that is no array and text cut off
  // before its last brace.
  const Case cases[] = {
      {"{" + kSyncLinkBase + R"(,"head":4,"queue":[]})", true, std::nullopt, std::nullopt},
      {"{" + kSyncLinkBase + R"(,"head":4,"queue":[],"docRev":7,"protocol":null})", true, 7, std::nullopt},
      {"{" + kSyncLinkBase + R"(,"head":4,"queue":[],"docRev":null,"protocol":2,"extra":1})", true, std::nullopt, 2},
      {"{" + kSyncLinkBase + R"(,"head":4.0,"queue":[]})", true, std::nullopt, std::nullopt},
      {"{" + kSyncLinkBase + R"(,"head":3.5,"queue":[]})", false, {}, {}},
      {"{" + kSyncLinkBase + R"(,"head":4})", false, {}, {}},
      {"{" + kSyncLinkBase + R"(,"head":4,"queue":{}})", false, {}, {}},
      {"{" + kSyncLinkBase + R"(,"head":"4","queue":[]})", false, {}, {}},
      {"{" + kSyncLinkBase + R"(,"head":4,"queue":[],"docRev":1.5})", false, {}, {}},
      {"{" + kSyncLinkBase + R"(,"head":4,"queue":[],"protocol":true})", false, {}, {}},
      {R"({"server":"https://s","project":"p1","path":"x","head":4,"queue":[]})", false, {}, {}},
      {"{" + kSyncLinkBase + R"(,"head":4,"queue":[])", false, {}, {}},
      {"[]", false, {}, {}},
  };
  for (const auto& c : cases) {
    auto link = SyncLink::parse(c.text);
    ASSERT_EQ(link.has_value(), c.reads) << c.text;
    // A refused text leaves nothing to dereference, and the assertion above has already settled
    // that the refusal was expected.
    if (!link) continue;
    EXPECT_EQ(link->head, 4) << c.text;
    EXPECT_EQ(link->path, "A/A-101.pdf");
    EXPECT_EQ(link->docRev, c.docRev) << c.text;
    // The member is protocolVersion in the struct but "protocol" in the file.
    EXPECT_EQ(link->protocolVersion, c.protocol) << c.text;
  }
}

TEST(SyncLinkFile, AnEscapedSlashReadsAsASlash) {
  // The raw string keeps the backslashes, so the parser itself meets "\/", which JSON allows as
  // another spelling of "/".
  auto link = SyncLink::parse(R"({"server":"https:\/\/s","project":"p","projectName":"n","path":"a\/b.pdf","head":0,"queue":[]})");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->server, "https://s");
  EXPECT_EQ(link->path, "a/b.pdf");
}

TEST(SyncLinkFile, TheEnginesQueueComesBackWithItsKindsAndAbsentCountersStayAbsent) {
  test::TempFolder dir("sync-link");
  // The blank and the accented letter must survive into the link's file name, which is the
  // drawing's full name, ".pdf" included, with ".sync.json" appended.
  const auto drawing = dir / "A-101 Plan \u00E9tage.pdf";
  SyncLink link;
  link.server = "https://s";
  link.project = "p1";
  link.projectName = "Tower";
  link.path = "A/A-101.pdf";
  // This is 2^53 + 1. Passed through a double it would come back as 9007199254740992, and the
  // comparison after the read would fail.
  link.head = 9007199254740993;  // beyond a double's exact integers
  // Zero beside false and one beside true: a writer that mixed up numbers and booleans would
  // change this queue.
  link.queue = Json::parse(R"([{"a":[1,"x",true,null]},{"op":0,"on":1,"w":0.5,"f":false}])");
  ASSERT_TRUE(SyncLinkFile::save(link, drawing));

  EXPECT_EQ(SyncLinkFile::path(drawing), dir / ".quova" / "A-101 Plan \u00E9tage.pdf.sync.json");
  auto text = DiskFile::read(SyncLinkFile::path(drawing));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find('\n'), std::string::npos);
  EXPECT_EQ(text->find("docRev"), std::string::npos);
  EXPECT_EQ(text->find("protocol"), std::string::npos);
  // The comma belongs to the search: 0.0 or false in place of the integer 0 wouldn't match.
  EXPECT_NE(text->find(R"("op":0,)"), std::string::npos) << *text;
  EXPECT_NE(text->find(R"("on":1,)"), std::string::npos) << *text;

  auto back = SyncLinkFile::read(drawing);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, link);
  // JSON equality takes 0 and 0.0 as equal, so the comparison above can't notice an integer turned
  // into a floating number. The kinds are therefore asked for directly.
  EXPECT_TRUE(back->queue[1]["op"].is_number_integer());
  EXPECT_TRUE(back->queue[0]["a"][2].is_boolean());

  back->docRev = 3;
  back->protocolVersion = 2;
  // This save goes over the file of the first one, now with both counters set.
  ASSERT_TRUE(SyncLinkFile::save(*back, drawing));
  EXPECT_EQ(SyncLinkFile::read(drawing), back);

  SyncLinkFile::remove(drawing);
  EXPECT_FALSE(std::filesystem::exists(SyncLinkFile::path(drawing)));
  EXPECT_EQ(SyncLinkFile::read(drawing), std::nullopt);
  SyncLinkFile::remove(drawing);  // nothing there: nothing happens
}

TEST(SyncLinkFile, ASaveThatCannotWriteSaysWhyAndABadFileReadsAsNoLink) {
  test::TempFolder dir("sync-link");
  const auto drawing = dir.write("plan.pdf", "%PDF-1.7\n");
  // A plain file named ".quova" stops the folder of that name from being created. Unlike a
  // permission, this also holds when the tests run as root.
  dir.write(".quova", "a file in the folder's place");
  SyncLink link;
  auto saved = SyncLinkFile::save(link, drawing);
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find(".quova"), std::string::npos) << saved.error();

  test::TempFolder other("sync-link");
  const auto second = other.write("plan.pdf", "%PDF-1.7\n");
  // JSON that breaks off after a key: the read answers with no link instead of throwing, and the
  // save that follows replaces the broken file.
  other.write(".quova/plan.pdf.sync.json", "{\"server\":");
  ::chmod((other / ".quova").c_str(), 0700);
  EXPECT_EQ(SyncLinkFile::read(second), std::nullopt);
  ASSERT_TRUE(SyncLinkFile::save(link, second));
  // The link is a default one, so empty texts and an untouched queue also have to survive the
  // round trip.
  EXPECT_EQ(SyncLinkFile::read(second), link);
}
