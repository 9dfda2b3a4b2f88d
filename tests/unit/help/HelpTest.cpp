// The user guide's rules: script literals, the links its window follows, the page a request shows and
// the scripts that wait for a page.
#include "core/help/Help.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace quova;
using Help::LinkDecision;

// The result includes its own quotes and can be put straight into a script. The slash is escaped
// so that "</script>" in a text can't close a script element. Text that isn't valid UTF-8 gives an
// empty literal.
TEST(HelpText, JsStringEscapesQuotesSlashesAndControlCharacters) {
  struct Case {
    std::string text, literal;
  };
  const Case cases[] = {
      {"markup", "\"markup\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a/b</script>", "\"a\\/b<\\/script>\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"line\nbreak\t", "\"line\\nbreak\\t\""},
      {"caf\u00e9 \u2014 \U0001F600", "\"caf\u00e9 \u2014 \U0001F600\""},
      {"", "\"\""},
      {std::string("bad \xff utf-8"), "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Help::jsString(c.text), c.literal) << c.text;
}

// The scheme is compared without regard to case, and the guide's own scheme loads only with the
// host "guide". A file address is refused even when it names a help page on disk, and so is a
// relative address, which has no scheme to judge by.
TEST(HelpLinks, OnlyTheGuidesPagesLoadAndOnlyWebAndMailGoToTheDesktop) {
  struct Case {
    const char* uri;
    LinkDecision decision;
  };
  const Case cases[] = {
      {"quova-help://guide/index.html", LinkDecision::load},
      {"quova-help://guide/beta.html#setup", LinkDecision::load},
      {"quova-help://other/index.html", LinkDecision::refuse},
      {"about:blank", LinkDecision::load},
      {"https://example.com/x", LinkDecision::desktop},
      {"HTTP://example.com/", LinkDecision::desktop},
      {"mailto:someone@example.com", LinkDecision::desktop},
      {"file:///etc/passwd", LinkDecision::refuse},
      {"file:///usr/share/quova-pdf/Help/index.html", LinkDecision::refuse},
      {"javascript:alert(1)", LinkDecision::refuse},
      {"quova-res://app/index.html", LinkDecision::refuse},
      {"ftp://example.com/", LinkDecision::refuse},
      {"index.html", LinkDecision::refuse},
      {"", LinkDecision::refuse},
  };
  for (const auto& c : cases) EXPECT_EQ(Help::decideLink(c.uri), c.decision) << c.uri;
}

// Every ".png" is replaced, not just the one at the end, so a folder named a.png changes as well.
// A path without ".png" comes back unchanged and gets no suffix.
TEST(HelpCapture, EveryPngOfTheCapturePathGetsTheHelpSuffix) {
  EXPECT_EQ(Help::capturePath("/tmp/shots/main.png"), "/tmp/shots/main-help.png");
  EXPECT_EQ(Help::capturePath("/tmp/a.png/b.png"), "/tmp/a-help.png/b-help.png");
  EXPECT_EQ(Help::capturePath("/tmp/shot"), "/tmp/shot");
}

// The four numbers are x, y, width and height, but only the size is used. A fifth number, a zero
// or negative size, and nan all give an empty result.
TEST(HelpFrame, TheKeptFrameGivesASizeOnlyWhenItIsFourNumbersWithAPositiveSize) {
  EXPECT_EQ(Help::parseFrame("0 0 900 700")->width, 900);
  EXPECT_EQ(Help::parseFrame("12 40 900 700")->height, 700);
  for (const char* bad : {"", "900 700", "0 0 0 700", "0 0 -5 700", "0 0 900 700 1", "a b c d", "0 0 nan 7"})
    EXPECT_FALSE(Help::parseFrame(bad)) << bad;
  // The position is written as 0 0, so saving and reading again keeps the size alone.
  EXPECT_EQ(Help::frameText({1060, 760}), "0 0 1060 760");
  EXPECT_EQ(Help::parseFrame(Help::frameText({1060, 760}))->width, 1060);
}

namespace {
// The pages of a guide: index, beta and whatsnew.
bool helpTestPageExists(const std::string& page) {
  static const std::set<std::string> pages{"index.html", "beta.html", "whatsnew.html"};
  return pages.contains(page);
}
}  // namespace

// loaded turns true as soon as a load has been asked for, while ready has to wait for finished.
// That is why the second show asks for no load although the page hasn't arrived yet.
TEST(HelpNavigator, TheFirstShowLoadsTheIndexAndASecondOnlyBringsTheWindowForward) {
  Help::Navigator nav;
  auto first = nav.show(std::nullopt, std::nullopt, helpTestPageExists);
  EXPECT_EQ(first.load, "quova-help://guide/index.html");
  EXPECT_TRUE(nav.loaded());
  EXPECT_FALSE(nav.ready());
  auto second = nav.show(std::nullopt, std::nullopt, helpTestPageExists);
  EXPECT_FALSE(second.load) << "no reload";
  EXPECT_TRUE(second.run.empty());
}

TEST(HelpNavigator, AnotherPageLoadsAndAMissingPageFallsBackToTheIndexWithoutReloadingIt) {
  Help::Navigator nav;
  nav.show(std::nullopt, std::nullopt, helpTestPageExists);
  // Reports the end of the load, as the web view would; until then the navigator holds scripts
  // back.
  nav.finished();
  auto news = nav.show(std::nullopt, std::string("whatsnew.html"), helpTestPageExists);
  EXPECT_EQ(news.load, "quova-help://guide/whatsnew.html");
  EXPECT_EQ(nav.shown(), "whatsnew.html");
  nav.finished();
  auto missing = nav.show(std::nullopt, std::string("nothing.html"), helpTestPageExists);
  EXPECT_EQ(missing.load, "quova-help://guide/index.html");
  EXPECT_EQ(nav.shown(), "index.html");
  nav.finished();
  // The missing name is resolved to the index before it is compared with the shown page, so it
  // doesn't cause another load.
  EXPECT_FALSE(nav.show(std::nullopt, std::string("nothing.html"), helpTestPageExists).load)
      << "the index is already shown";
}

// The section travels in one of two ways, each with its own escaping. In an address, spaces and
// quotes become %20 and %22 while "&" stays; in a script, the section becomes a string literal
// with quotes and slashes escaped.
TEST(HelpNavigator, ASectionLoadsAsAFragmentOrMovesTheShownPageByOneScript) {
  Help::Navigator nav;
  auto load = nav.show(std::string("sets & \"folders\""), std::string("beta.html"), helpTestPageExists);
  EXPECT_EQ(load.load, "quova-help://guide/beta.html#sets%20&%20%22folders%22");
  // The page must be ready, or the next section would wait instead of being returned to run at
  // once.
  nav.finished();
  auto move = nav.show(std::string("a\"b/c"), std::string("beta.html"), helpTestPageExists);
  EXPECT_FALSE(move.load);
  EXPECT_EQ(move.run, std::vector<std::string>{"location.hash = \"a\\\"b\\/c\""});
}

// Scripts are held in one queue, in the order they were asked for, until finished hands them over.
TEST(HelpNavigator, ScriptsWaitForTheLoadInOrderAndAFailedLoadDropsThem) {
  Help::Navigator nav;
  EXPECT_TRUE(nav.find("door").run.empty()) << "before the first load, the search waits";
  nav.show(std::string("tabs"), std::nullopt, helpTestPageExists);
  nav.show(std::string("sets"), std::nullopt, helpTestPageExists);
  nav.focusSearch();
  // The three are the search for "door", the move to "sets" and the search focus. The section
  // "tabs" came with the request that started the load, so it isn't among them.
  EXPECT_EQ(nav.waiting(), 3u);
  auto done = nav.finished();
  // The check for window.quovaHelp makes the script do nothing on a page that doesn't define it.
  EXPECT_EQ(done.run, (std::vector<std::string>{"window.quovaHelp && quovaHelp.find(\"door\")", "location.hash = \"sets\"",
                                                "window.quovaHelp && quovaHelp.focusSearch()"}));
  EXPECT_EQ(nav.find("x").run.size(), 1u) << "a ready page runs a script at once";

  // Loading another page ends the ready state, so the search for "y" waits again and is there for
  // failed to drop.
  nav.show(std::nullopt, std::string("beta.html"), helpTestPageExists);
  nav.find("y");
  nav.failed();
  EXPECT_EQ(nav.waiting(), 0u);
  // finished may still follow failed for the same load, so the queue has to be empty by then.
  EXPECT_TRUE(nav.finished().run.empty()) << "the end of the failed load runs nothing";
}
