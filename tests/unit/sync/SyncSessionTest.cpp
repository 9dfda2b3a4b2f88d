// A connected drawing's sync: the connect options, what the engine's messages change, the notices'
// titles, the status band's text and the rule for sheet commands.
#include <gtest/gtest.h>

#include "core/sync/SyncSession.hpp"

using namespace quova;

namespace {

// The connected drawing most tests here start from. The head of 7, the docRev of 3 and the absent
// protocolVersion are what the persist cases expect to find again when a message leaves them
// alone, so changing one here changes those rows.
SyncLink syncSessionLink() {
  SyncLink link;
  link.server = "https://sync.acme.example";
  link.project = "p1";
  link.projectName = "Tower A";
  link.path = "Arch/A-101.pdf";
  link.head = 7;
  // Three JSON kinds in one queue, so that a conversion of its entries on the way would show.
  link.queue = Json::array({"AAE=", 0, true});
  link.docRev = 3;
  return link;
}

}  // namespace

TEST(SyncSession, ConnectOptionsCarryTheLinkTokenAndClientAndWhatIsKeptOnlyWhenThere) {
  SyncLink bare = syncSessionLink();
  // The sample has no protocolVersion, so without docRev both optional counters are absent.
  bare.docRev.reset();
  // The whole object is compared, so a key sent as null or as an empty value fails as well: absent
  // counters, an empty insert map and missing tools must leave no "docRev", "protocol", "inserts"
  // or "projectTools" behind.
  EXPECT_EQ(SyncSession::connectOptions(bare, "tok", "linux-0A1B2C3D", {}, std::nullopt),
            Json::parse(R"({"server":"https://sync.acme.example","token":"tok","project":"p1","path":"Arch/A-101.pdf",
                            "client":"linux-0A1B2C3D","head":7,"queue":["AAE=",0,true]})"));
  SyncLink full = syncSessionLink();
  full.protocolVersion = 1;
  const Json tools = {{"tools", Json::array()}, {"pseq", 2}, {"by", "Ann"}, {"at", ""}};
  const Json options = SyncSession::connectOptions(full, "tok", "c", {{"i1", "JVBERg=="}}, tools);
  EXPECT_EQ(options["docRev"], 3);
  EXPECT_EQ(options["protocol"], 1);
  EXPECT_EQ(options["inserts"], Json({{"i1", "JVBERg=="}}));
  EXPECT_EQ(options["projectTools"], tools);
  // The project's name stays out of the options even when everything optional is present.
  EXPECT_FALSE(options.contains("projectName"));
}

TEST(SyncSession, PersistReplacesOnlyIntegerCountersAndTakesTheQueueAsSent) {
  struct Case {
    const char* name;
    const char* message;
    std::int64_t head;
    Json queue;
    std::optional<std::int64_t> docRev;
    std::optional<std::int64_t> protocol;
  };
  // The counters and the queue follow opposite rules. A counter that is missing, null or no
  // integer keeps its old value: 9.5 leaves the head at 7, "5" leaves docRev at 3, and true leaves
  // the protocol absent. The queue is replaced by every message: a missing one, or one that is no
  // array, becomes an empty array, so a message without "queue" drops what was waiting.
  const Case cases[] = {
      {"everything", R"({"head":9,"queue":[1,false],"docRev":4,"protocol":1})", 9, Json::array({1, false}), 4, 1},
      {"no queue empties it", R"({"head":9})", 9, Json::array(), 3, std::nullopt},
      {"no head keeps it", R"({"queue":["x"]})", 7, Json::array({"x"}), 3, std::nullopt},
      {"null docRev keeps it", R"({"docRev":null,"queue":[]})", 7, Json::array(), 3, std::nullopt},
      {"fractions and texts are no integers", R"({"head":9.5,"docRev":"5","protocol":true,"queue":{}})", 7,
       Json::array(), 3, std::nullopt},
  };
  for (const auto& c : cases) {
    const SyncLink after = SyncSession::persisted(syncSessionLink(), Json::parse(c.message));
    EXPECT_EQ(after.head, c.head) << c.name;
    EXPECT_EQ(after.queue, c.queue) << c.name;
    EXPECT_EQ(after.docRev, c.docRev) << c.name;
    EXPECT_EQ(after.protocolVersion, c.protocol) << c.name;
    // Path and project name aren't taken from the message; they identify the link and come through
    // unchanged.
    EXPECT_EQ(after.path, "Arch/A-101.pdf") << c.name;
    EXPECT_EQ(after.projectName, "Tower A") << c.name;
  }
}

TEST(SyncSession, ProjectToolsAreKeptWhenAvailableAndRemovedWhenNot) {
  const auto kept = SyncSession::projectTools(Json::parse(
      R"({"available":true,"tools":[{"id":"t1"},"stray"],"server":"sync.acme.example/","project":"p1","pseq":5,"by":"Ann"})"));
  EXPECT_TRUE(kept.available);
  EXPECT_EQ(kept.tools, Json::parse(R"([{"id":"t1"}])"));
  EXPECT_EQ(kept.key, "https://sync.acme.example|p1");
  EXPECT_EQ(kept.entry, Json::parse(R"({"tools":[{"id":"t1"}],"pseq":5,"by":"Ann","at":""})"));
  // The line counts the tools kept after dropping, 1 of the 2 sent.
  EXPECT_EQ(SyncSession::projectToolsLine(kept), "[sync] project tools 1");

  // Key and entry are read together: a key without an entry means the stored entry under that key
  // is to be removed. The tools sent along with available false are ignored.
  const auto gone = SyncSession::projectTools(Json::parse(R"({"available":false,"tools":[{"id":"t1"}],"server":"s","project":"p"})"));
  EXPECT_EQ(gone.tools, Json::array());
  EXPECT_TRUE(gone.key);
  EXPECT_FALSE(gone.entry) << "the stored entry is removed";
  EXPECT_EQ(SyncSession::projectToolsLine(gone), "[sync] project tools 0 (not kept by this server)");

  // The tools can still be used, but no key can be built without a server, so the store must be
  // left as it is.
  const auto unnamed = SyncSession::projectTools(Json::parse(R"({"available":true,"tools":[{"id":"t1"}],"project":"p"})"));
  EXPECT_EQ(unnamed.tools.size(), 1u);
  EXPECT_FALSE(unnamed.key) << "without a server no stored entry changes";
}

TEST(SyncSession, NoticeTitlesByCodeThenReadOnlyLevel) {
  struct Case {
    const char* notice;
    std::optional<SyncSession::Notice> want;
  };
  // A known code decides the title before the level is looked at, as the first row shows with its
  // readOnly level. Codes are compared with their case, so "Undo_Skipped" is unknown and falls
  // through to the level. A level that isn't the text "readOnly", such as 7, gives the plain title
  // "Sync". Without a message that has text there is no notice at all, whatever the code, and the
  // same goes for JSON that is no object.
  const Case cases[] = {
      {R"({"code":"sheets_superseded","message":"m","level":"readOnly"})",
       SyncSession::Notice{"sheets_superseded", "Your sheet change was replaced", "m"}},
      {R"({"code":"meta_superseded","message":"m"})", SyncSession::Notice{"meta_superseded", "Your change was replaced", "m"}},
      {R"({"code":"sheets_refused","message":"m"})", SyncSession::Notice{"sheets_refused", "Your sheet change wasn't sent", "m"}},
      {R"({"code":"insert_retrying","message":"m"})", SyncSession::Notice{"insert_retrying", "A new sheet is still downloading", "m"}},
      {R"({"code":"undo_skipped","message":"m"})", SyncSession::Notice{"undo_skipped", "That change can't be undone", "m"}},
      {R"({"code":"Undo_Skipped","message":"m","level":"readOnly"})",
       SyncSession::Notice{"Undo_Skipped", "This sync server is read-only", "m"}},
      {R"({"message":"m","level":7})", SyncSession::Notice{"", "Sync", "m"}},
      {R"({"code":"x","message":""})", std::nullopt},
      {R"({"code":"x"})", std::nullopt},
      {R"("text")", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SyncSession::notice(Json::parse(c.notice)), c.want) << c.notice;
  // The title is left empty because the log line uses just the code and the message.
  EXPECT_EQ(SyncSession::noticeLine({"undo_skipped", "", "Nothing to undo"}), "[sync] notice undo_skipped: Nothing to undo");
}

TEST(SyncSession, StatusText) {
  struct Case {
    std::optional<Json> status;
    const char* text;
  };
  // The mark follows the state: filled for live, empty for offline, dotted for connecting, for a
  // state that is no text and for no status yet. The pending count shows for a whole number above
  // zero, so 0 and 1.5 add nothing. Offline is also spelled out at the end.
  const Case cases[] = {
      {Json::parse(R"({"state":"live","pending":0,"pageOps":true})"), "\u25CF Tower A"},
      {Json::parse(R"({"state":"live","pending":2})"), "\u25CF Tower A \u00B7 2 pending"},
      {Json::parse(R"({"state":"offline","pending":3})"), "\u25CB Tower A \u00B7 3 pending \u00B7 offline"},
      {Json::parse(R"({"state":"connecting","pending":1.5})"), "\u25CC Tower A"},
      {Json::parse(R"({"state":5})"), "\u25CC Tower A"},
      {std::nullopt, "\u25CC Tower A"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SyncSession::statusText(syncSessionLink(), c.status), c.text) << (c.status ? c.status->dump() : "none");
  // Without a link there is no text to show, even if a status is still around.
  EXPECT_EQ(SyncSession::statusText(std::nullopt, Json::parse(R"({"state":"live"})")), std::nullopt);
}

// Each kind of sheet edit as the engine's status says it goes, "T" travels, "H" stays here, "R" refused,
// for insert, rotate, crop, resize, move and delete in that order.
TEST(SyncSession, EachKindOfSheetEditGoesAsTheStatusSays) {
  // A member without its outer braces, so that the rows can put it behind different "pageOps"
  // values: they supply what comes before it and the closing brace.
  const char* edits = R"("sheetEdits":{"insert":"travels","rotate":"here","crop":"here","resize":"refused","move":"refused","delete":"refused"})";
  struct Case {
    bool linked;
    std::optional<Json> status;
    const char* ways;
  };
  // An unlinked drawing keeps all edits here, whatever the status says. When linked, "sheetEdits"
  // wins over "pageOps": the offline row has pageOps false and still gives THHRRR. Within it a
  // kind that is missing or has an unknown word is refused, so with insert refused, rotate here
  // and crop "sideways" the result is RHRRRR. A "sheetEdits" that is no object refuses all six.
  const Case cases[] = {
      {false, Json::parse(R"({"state":"live","pageOps":false})"), "HHHHHH"},
      {true, Json::parse(std::string(R"({"state":"live","pageOps":true,)") + edits + "}"), "THHRRR"},
      {true, Json::parse(std::string(R"({"state":"offline","pageOps":false,)") + edits + "}"), "THHRRR"},
      {true, Json::parse(R"({"state":"live","sheetEdits":{"insert":"refused","rotate":"here","crop":"sideways"}})"), "RHRRRR"},
      {true, Json::parse(R"({"state":"live","sheetEdits":"all"})"), "RRRRRR"},
      // Before the first status, what every connected drawing takes.
      {true, std::nullopt, "THHRRR"},
      // A status that tells only "pageOps".
      {true, Json::parse(R"({"state":"live","pageOps":false})"), "RRRRRR"},
      {true, Json::parse(R"({"state":"live","pageOps":"yes"})"), "RRRRRR"},
      {true, Json::parse(R"({"state":"live","pageOps":true})"), "THHRRR"},
      {true, Json::parse(R"({"state":"offline"})"), "THHRRR"},
  };
  // The order here fixes which letter of the expected text belongs to which kind.
  const char* kinds[] = {"insert", "rotate", "crop", "resize", "move", "delete"};
  for (const auto& c : cases) {
    std::string ways;
    for (const char* kind : kinds) {
      const auto way = SyncSession::sheetEdit(c.linked, c.status, kind);
      ways += way == SyncSession::SheetEdit::travels ? 'T' : way == SyncSession::SheetEdit::here ? 'H' : 'R';
      // The two calls must agree: there is a reason to show exactly when the edit is refused, so a
      // command can't be blocked without a word or be explained while it is allowed.
      EXPECT_EQ(SyncSession::sheetRefusal(c.linked, c.status, kind).has_value(), way == SyncSession::SheetEdit::refused) << kind;
    }
    EXPECT_EQ(ways, c.ways) << (c.status ? c.status->dump() : "none");
  }
}

TEST(SyncSession, ARefusalSaysWhyForItsKind) {
  // Move and delete aren't listed, which refuses them just as the word "refused" would.
  const auto status = Json::parse(R"({"state":"live","sheetEdits":{"insert":"refused","resize":"refused"}})");
  const auto resize = SyncSession::sheetRefusal(true, status, "resize").value_or("");
  EXPECT_NE(resize.find("a sheet put onto another paper can\u2019t be sent"), std::string::npos) << resize;
  EXPECT_NE(resize.find("Sync \u25B8 Disconnect Document"), std::string::npos) << resize;
  const auto del = SyncSession::sheetRefusal(true, status, "delete").value_or("");
  EXPECT_NE(del.find("a sheet that moves or disappears can\u2019t be sent"), std::string::npos) << del;
  // Moving and deleting share one text, since both change which sheets stand where.
  EXPECT_EQ(SyncSession::sheetRefusal(true, status, "move"), del);
  EXPECT_NE(SyncSession::sheetRefusal(true, status, "insert").value_or("").find("read-only"), std::string::npos);
  // A live status that has neither "sheetEdits" nor "pageOps" refuses even a rotate, with the
  // reason for an older server. The same status while offline isn't refused; the table above has
  // that row.
  EXPECT_EQ(SyncSession::sheetRefusal(true, Json::parse(R"({"state":"live"})"), "rotate"),
            std::optional<std::string>(SyncSession::olderServerReason));
}

TEST(SyncSession, ANewIssueIsToldWithWhoAndWhichVersion) {
  EXPECT_EQ(SyncSession::versionDetail(Json::object(), std::nullopt),
            "someone uploaded version 0 of this document to the project. Update Sheets slip-sheets it in: your markups "
            "stay in place and keep syncing.");
  // 43 is the length of the expected start up to and including " to"; a longer name or path in it
  // needs a new count.
  EXPECT_EQ(SyncSession::versionDetail(Json::parse(R"({"by":"Ann","docRev":4})"), syncSessionLink()).substr(0, 43),
            "Ann uploaded version 4 of Arch/A-101.pdf to");
  EXPECT_EQ(SyncSession::versionLine(Json::parse(R"({"by":"Ann","docRev":4})")), "[sync] version 4 by Ann");
}

TEST(SyncSession, UpdatingFromTheProjectAsksWithTheNumberOfSheetsAndTheVersion) {
  // The tail shared by the texts that have something to update. It begins with a blank because it
  // follows the path directly.
  const std::string replaces = " replaces the matching sheets here; every markup stays in place and the document is saved.";
  struct Case {
    const char* result;
    std::string title;
    std::string text;
    std::size_t matches;
  };
  // What isn't an object is dropped from the matches before counting, so {"a":1}, 7 and "x" make
  // one sheet, and the title picks "sheet" or "sheets" by that count. A docRev that is missing or
  // a text shows as "?". An empty list, matches that are no array and a result that is no object
  // all end in "Nothing to update" with no matches.
  const Case cases[] = {
      {R"({"matches":[{"from":0,"to":0}],"docRev":5})", "Update 1 sheet from the project?", "Version 5 of Arch/A-101.pdf" + replaces, 1},
      {R"({"matches":[{"a":1},{"a":2},{"a":3}]})", "Update 3 sheets from the project?", "Version ? of Arch/A-101.pdf" + replaces, 3},
      {R"({"matches":[{"a":1},7,"x"],"docRev":"5"})", "Update 1 sheet from the project?", "Version ? of Arch/A-101.pdf" + replaces, 1},
      {R"({"matches":[]})", "Nothing to update", "The project's PDF has no sheets matching this document's sheet numbers.", 0},
      {R"({"matches":{"a":1}})", "Nothing to update", "The project's PDF has no sheets matching this document's sheet numbers.", 0},
      {R"([1,2])", "Nothing to update", "The project's PDF has no sheets matching this document's sheet numbers.", 0},
  };
  for (const auto& c : cases) {
    const auto question = SyncSession::pullQuestion(Json::parse(c.result), syncSessionLink());
    EXPECT_EQ(question.title, c.title) << c.result;
    EXPECT_EQ(question.text, c.text) << c.result;
    EXPECT_EQ(question.matches.size(), c.matches) << c.result;
  }
  // The offer names the project by its display name, not by its identifier "p1".
  EXPECT_EQ(SyncSession::uploadOfferTitle(syncSessionLink()), "Upload the new sheets to Tower A?");
}
