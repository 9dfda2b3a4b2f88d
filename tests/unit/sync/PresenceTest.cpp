// Collaborators of the engine's presence message, the line of avatars, the tooltip, log and dots, the
// readable text colour, and the lines of a markup's history.
#include <gtest/gtest.h>

#include "core/foundation/UnicodeText.hpp"
#include "core/sync/Presence.hpp"

using namespace quova;

namespace {

// A colour that differs from the one the message gives, so a fallback to the accent can be told
// from a colour that was read.
const Colour kPresenceTestAccent{0.1, 0.2, 0.9, 1};

// The client id is the name itself, which is enough for tests that tell people apart by name.
Collaborator presenceTestPerson(std::string name, int page, std::vector<std::string> selection = {}, bool idle = false) {
  Collaborator c;
  // The copy must come before the move in the next line, which leaves the parameter without a
  // dependable value.
  c.client = name;
  c.name = std::move(name);
  c.page = page;
  c.idle = idle;
  c.selection = std::move(selection);
  return c;
}

// Every chip text measured as 6 points per character.
double presenceTestChipWidth(const std::string& text) { return 6.0 * static_cast<double>(text.size()); }

// Locale and time zone are fixed, so the expected dates do not depend on the machine that runs the
// tests.
std::string presenceTestDate(double millis) { return unicode::dateText(millis, unicode::DateStyle::mediumDate, "en_US", "UTC"); }

}  // namespace

// An entry needs a text in "client" to count: the one without it and the one with the number 7 are
// dropped, which leaves three of five. Every other field has a fallback of its own, so one bad
// value does not cost the whole entry.
TEST(PresenceClients, ReadsEachClientAndFillsWhatIsMissing) {
  const Json message = Json::parse(R"({"clients":[
    {"client":"c1","name":"Ada Lovelace","page":2,"colour":"#FFD426","idle":true,"selection":["m1","m2"]},
    {"name":"no client id"},
    {"client":"c3","name":"","page":"2","colour":"blue","idle":"yes","selection":"m1"},
    {"client":7},
    {"client":"c5"}]})");
  // The accent passed here is the colour a client gets when its own is missing or unreadable.
  const auto clients = presenceClients(message, kPresenceTestAccent);
  ASSERT_EQ(clients.size(), 3u);
  EXPECT_EQ(clients[0].name, "Ada Lovelace");
  EXPECT_EQ(clients[0].page, 2);
  EXPECT_EQ(clients[0].colour.hex(), "#FFD426");
  EXPECT_TRUE(clients[0].idle);
  EXPECT_EQ(clients[0].selection, (std::vector<std::string>{"m1", "m2"}));
  // One of these has wrong types throughout (page as text, "blue", "yes", a selection that is no
  // list) and the other has nothing but its id. Both must end up the same.
  for (const auto& fallback : {clients[1], clients[2]}) {
    EXPECT_EQ(fallback.name, "Someone");
    EXPECT_EQ(fallback.page, 0);
    EXPECT_EQ(fallback.colour.hex(), kPresenceTestAccent.hex());
    EXPECT_FALSE(fallback.idle);
    EXPECT_TRUE(fallback.selection.empty());
  }
  // A message without a list of clients, or one that is not even an object, gives an empty result
  // instead of an exception.
  for (const char* text : {R"({})", R"({"clients":{}})", R"({"clients":"x"})", R"([1])"})
    EXPECT_TRUE(presenceClients(Json::parse(text), kPresenceTestAccent).empty()) << text;
}

TEST(PresenceClients, InitialsTakeTheFirstAndLastWordsOrTwoLettersOfOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"Ada Lovelace", "AL"},
      {"Mary Smith-Jones", "MJ"},
      {"ada byron king", "AK"},
      {"J.R. Tolkien", "JT"},
      {"ada", "AD"},
      {"q", "Q"},
      {".", "?"},
      {"  - . ", "?"},
      {"\u00C9mile Zola", "\u00C9Z"},
      {"e\u0301mile zola", "E\u0301Z"},
      {"\u00DF", "SS"},
  };
  for (const auto& [name, initials] : cases) {
    Collaborator c = presenceTestPerson(name, 0);
    EXPECT_EQ(c.initials(), initials) << name;
  }
  // An empty name is replaced by "Someone" when the client is read, before initials are taken, so
  // SO appears and not the question mark.
  const auto fromEmpty = Collaborator::fromClient(Json::parse(R"({"client":"x","name":""})"), kPresenceTestAccent);
  ASSERT_TRUE(fromEmpty);
  EXPECT_EQ(fromEmpty->initials(), "SO");
}

// Pages count from 0 and sheets from 1, so page 2 is written as sheet 3. The three texts are built
// from the same list and keep its order.
TEST(PresenceClients, LogLineSummaryAndDots) {
  const std::vector<Collaborator> clients = {presenceTestPerson("Ada", 0, {"m1", "m2"}),
                                             presenceTestPerson("Bo", 2, {"m2", "m3"}, true),
                                             presenceTestPerson("Cy", 9)};
  EXPECT_EQ(presenceLogLine(clients), "[presence] Ada sheet 1 selecting 2, Bo sheet 3 idle selecting 2, Cy sheet 10");
  EXPECT_EQ(presenceLogLine({}), "[presence] ");

  // Only page 0 has a label. For the others the empty text makes the summary fall back to the
  // sheet number.
  const auto label = [](int page) -> std::string { return page == 0 ? "A-101" : ""; };
  EXPECT_EQ(presenceSummary(clients, label), "Ada \u2014 A-101\nBo \u2014 Sheet 3 (idle)\nCy \u2014 Sheet 10");

  // Dots are keyed by markup, with the collaborator's name as the second part of the value. Ada
  // and Bo both select m2, so four selections give three dots.
  const auto dots = presenceDots(clients);
  ASSERT_EQ(dots.size(), 3u);
  EXPECT_EQ(dots.at("m1").second, "Ada");
  EXPECT_EQ(dots.at("m2").second, "Ada");  // the first listed wins
  EXPECT_EQ(dots.at("m3").second, "Bo");
}

// There is no target when the collaborator is on the current sheet or on a page the drawing lacks:
// page 3 of 3 is one too far. A count of 0 acts like one sheet, so page 0 can still be reached
// from page 1, but page 1 cannot be reached.
TEST(PresenceClients, GoesToAnotherSheetTheDrawingHas) {
  struct Case {
    int page, current, count;
    std::optional<int> target;
  };
  const Case cases[] = {{2, 0, 3, 2}, {0, 0, 3, std::nullopt}, {3, 0, 3, std::nullopt}, {0, 1, 0, 0}, {1, 0, 0, std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(presenceTarget(presenceTestPerson("A", c.page), c.current, c.count), c.target) << c.page << " " << c.current << " " << c.count;
}

// Two text colours are possible, a near-black and white. The strong pink #E5007D still counts as
// dark and gets white.
TEST(PresenceClients, ReadableTextIsDarkOnLightFills) {
  const std::pair<const char*, const char*> cases[] = {
      {"#FFD426", "#16181D"}, {"#FFFFFF", "#16181D"}, {"#1A2B8C", "#FFFFFF"}, {"#000000", "#FFFFFF"}, {"#E5007D", "#FFFFFF"}};
  for (const auto& [fill, text] : cases) EXPECT_EQ(readableText(Colour::fromHexOrBlack(fill)).hex(), text) << fill;
}

// The chip takes the place of the fifth avatar, so it stands for at least two people: 6 gives four
// avatars and +2, never five and +1.
TEST(PresenceAvatars, FiveAreDrawnSixOrMoreGiveFourAndAChip) {
  struct Case {
    std::size_t count, shown;
    std::string chip;
  };
  const Case cases[] = {{0, 0, ""}, {1, 1, ""}, {5, 5, ""}, {6, 4, "+2"}, {10, 4, "+6"}};
  for (const auto& c : cases) {
    const auto l = PresenceAvatarLayout::of(c.count, presenceTestChipWidth);
    EXPECT_EQ(l.shown, c.shown) << c.count;
    EXPECT_EQ(l.extraText, c.chip) << c.count;
  }
  EXPECT_EQ(PresenceAvatarLayout::of(0, presenceTestChipWidth).naturalWidth, 0);
  EXPECT_EQ(PresenceAvatarLayout::of(0, presenceTestChipWidth).naturalHeight, 18);
  // Avatars are 18 wide and start 16 apart, so neighbours overlap by 2. Five take 4 steps, one
  // full width and 1.5 of margin: 83.5.
  EXPECT_DOUBLE_EQ(PresenceAvatarLayout::of(5, presenceTestChipWidth).naturalWidth, 16 * 4 + 18 + 1.5);
  const auto six = PresenceAvatarLayout::of(6, presenceTestChipWidth);
  // The text "+2" measures 2 x 6 = 12, and the chip adds 10 around it.
  EXPECT_DOUBLE_EQ(six.extraWidth, 12 + 10);
  // Three steps, the fourth avatar, the chip of 22, a gap of 3 and the margin: 92.5.
  EXPECT_DOUBLE_EQ(six.naturalWidth, 16 * 3 + 18 + 22 + 3 + 1.5);
  EXPECT_DOUBLE_EQ(six.naturalHeight, 19.5);
  // The argument is the view's height, which places the chip vertically. Its left edge is at
  // 69.75, 3 to the right of the fourth avatar's edge at 66.75.
  const PresenceRect chip = six.chip(20);
  EXPECT_DOUBLE_EQ(chip.x, 16 * 3 + 0.75 + 18 + 3);
  EXPECT_DOUBLE_EQ(chip.y, 2);
}

// An avatar reaches 9 from its centre, so the first covers x 0.75 to 18.75 and the second 16.75 to
// 34.75. The overlap goes to the lower index. Past the last avatar a click picks index 4 if people
// are hidden behind a chip, and nobody otherwise.
TEST(PresenceAvatars, AClickPicksTheAvatarOnTopOrTheFirstHiddenOne) {
  struct Case {
    std::size_t count;
    double x, y;
    std::optional<std::size_t> picked;
  };
  // In a view 20 high the avatars' centres lie at y 10, x 9.75 + 16 i.
  const Case cases[] = {
      {3, 9.75, 10, 0},
      {3, 17.5, 10, 0},  // where avatars 0 and 1 overlap: the first lies on top
      {3, 20, 10, 1},
      {3, 41.75, 10, 2},
      {3, 60, 10, std::nullopt},  // right of the last one, nothing hidden
      {3, 9.75, 0.5, std::nullopt},
      {6, 75, 10, 4},  // on the chip: the fifth collaborator
      {6, 67.5, 1, 4},  // beside the chip, right of the fourth avatar
      {6, 66, 10, 3},
      {10, 200, 10, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PresenceAvatarLayout::of(c.count, presenceTestChipWidth).hit(c.x, c.y, 20), c.picked) << c.count << " at " << c.x << "," << c.y;
}

// Missing or unusable fields keep their place in the line: revision 0, an empty date, a question
// mark for the author, "set" for the operation. A revision that is text or a fraction is shown as
// it came. A deletion leaves out the contents.
TEST(SyncHistoryLines, OneLinePerRecordedChange) {
  const std::string long60(60, 'x');
  std::string cyrillic;
  // Each of these letters takes two bytes in UTF-8. The limit of 60 counts characters: a cut at 60
  // bytes would keep only 30 of them.
  for (int i = 0; i < 61; ++i) cyrillic += "\u0416";
  std::string cyrillic60;
  for (int i = 0; i < 60; ++i) cyrillic60 += "\u0416";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"rev":12,"at":"2026-03-05T15:07:00Z","by":"Ada","op":"set","contents":"Level 2 slab"})",
       "rev 12 \u00B7 Mar 5, 2026, 3:07\u202FPM \u00B7 Ada \u00B7 set \u201CLevel 2 slab\u201D"},
      {R"({"rev":13,"at":"2026-03-05T15:07:00.250Z","by":"Bo","op":"delete","contents":"gone"})",
       "rev 13 \u00B7 Mar 5, 2026, 3:07\u202FPM \u00B7 Bo \u00B7 deleted"},
      {R"({"at":"yesterday","op":"set"})", "rev 0 \u00B7  \u00B7 ? \u00B7 set"},
      {R"({"rev":"r7","at":5,"by":3,"contents":""})", "rev r7 \u00B7  \u00B7 ? \u00B7 set"},
      {R"({"rev":1.5,"by":"Cy","contents":")" + long60 + "yyy\"}", "rev 1.5 \u00B7  \u00B7 Cy \u00B7 set \u201C" + long60 + "\u201D"},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(syncHistoryLine(Json::parse(text), presenceTestDate), want) << text;
  }
  const Json cut = {{"rev", 2}, {"contents", cyrillic}};
  EXPECT_EQ(syncHistoryLine(cut, presenceTestDate), "rev 2 \u00B7  \u00B7 ? \u00B7 set \u201C" + cyrillic60 + "\u201D");
}

// Lines come in the order of the answer, with no line break after the last. An empty list and an
// answer that is no list both give the sentence, so the text is never empty here.
TEST(SyncHistoryLines, TheAnswerGivesLinesInItsOrderOrTheNoRecordSentence) {
  const std::string none = "The server has no record of this markup yet (it may not have synced).";
  EXPECT_EQ(syncHistoryText(Json::parse(R"([{"rev":2,"by":"A"},{"rev":1,"by":"B","op":"delete"}])"), presenceTestDate),
            "rev 2 \u00B7  \u00B7 A \u00B7 set\nrev 1 \u00B7  \u00B7 B \u00B7 deleted");
  for (const char* text : {"[]", "{}", "null", R"("text")"}) EXPECT_EQ(syncHistoryText(Json::parse(text), presenceTestDate), none) << text;
}
