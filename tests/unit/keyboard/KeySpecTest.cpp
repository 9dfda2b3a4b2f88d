/*
 * Checks how a key with its modifiers is read from text, printed, compared, and turned into the
 * character a menu item stores and back. Parsing accepts aliases, mixed case and modifiers in
 * different orders, and printing brings them to one fixed text. Equality is looser than that text:
 * it compares a folded form in which a shifted character equals Shift plus its base key. Printing
 * does not fold, so the two are tested in separate tables. Modifier bits outside the spec's own
 * set are dropped both by the constructor and when a menu key is read.
 */
#include <gtest/gtest.h>

#include "core/keyboard/KeySpec.hpp"

namespace quova {
namespace {

constexpr unsigned kSpecCtrl = KeySpec::control, kSpecAlt = KeySpec::option,
                   kSpecCmd = KeySpec::command;

TEST(KeySpec, ParsesAndPrintsCanonically) {
  struct Case {
    std::string text;
    std::optional<std::string> printed;  // none: the text does not parse
  };
  // The plus sign separates words, so the plus key has to be spelled out: "cmd+plus" parses and
  // "cmd++" does not. "backspace" and "del" are two different keys and print as "delete" and
  // "forwarddelete".
  for (const auto& c : std::vector<Case>{
           {"shift+cmd+e", "shift+cmd+e"},
           {"CMD+Shift+E", "shift+cmd+e"},
           {"command+option+control+p", "ctrl+alt+cmd+p"},
           {"f", "f"},
           {"  cmd+k\t", "cmd+k"},
           {"\u00A0cmd+k\u2003", "cmd+k"},   // Unicode space separators trimmed too
           {"cmd+cmd+k", "cmd+k"},            // a repeated word counts once
           {"opt+ctrl+f5", "ctrl+alt+f5"},
           {"cmd+plus", "cmd+plus"},
           {"cmd+?", "cmd+?"},                // printing does not fold
           {"backspace", "delete"},
           {"del", "forwarddelete"},
           {"Enter", "return"},
           {"slash", "/"},
           {"cmd+comma", "cmd+,"},
           {"cmd+\u00E9", "cmd+\u00E9"},
           {"cmd+", std::nullopt},
           {"cmd++", std::nullopt},
           {"cmd++k", std::nullopt},
           {"cmd + k", std::nullopt},         // inner spaces make "cmd " a word that is no modifier
           {"hyper+x", std::nullopt},
           {"", std::nullopt},
           {"   ", std::nullopt},
           {"f21", std::nullopt},
           {"abc", std::nullopt},
           {"cmd+\x01", std::nullopt},
           {"cmd+k\n", std::nullopt},         // line breaks are not trimmed
       }) {
    auto spec = KeySpec::parse(c.text);
    // Comparing presence first means that the printed text is only dereferenced in rows that have
    // one.
    ASSERT_EQ(spec.has_value(), c.printed.has_value()) << c.text;
    if (spec) {
      EXPECT_EQ(spec->spec(), *c.printed) << c.text;
    }
  }
}

TEST(KeySpec, EqualityFoldsShiftedCharacters) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  // "?" already implies Shift, so adding Shift changes nothing, and both forms fold to shift+/.
  // The base key "/" does not imply it, so with and without Shift it stays two different keys.
  for (const auto& c : std::vector<Case>{
           {"cmd+?", "shift+cmd+/", true},
           {"cmd+plus", "shift+cmd+=", true},
           {"cmd+plus", "shift+cmd+equals", true},
           {"?", "shift+/", true},
           {"?", "shift+?", true},
           {"cmd+|", "shift+cmd+\\", true},
           {"cmd+e", "shift+cmd+e", false},
           {"cmd+/", "shift+cmd+/", false},
           {"ctrl+k", "cmd+k", false},
       }) {
    auto a = KeySpec::parse(c.a), b = KeySpec::parse(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(*a == *b, c.equal) << c.a << " " << c.b;
    if (c.equal) {
      // Equal specs must give the same match key, or a lookup by that text would disagree with the
      // == operator.
      EXPECT_EQ(a->matchKey(), b->matchKey());
    }
  }
  EXPECT_EQ(KeySpec::parse("cmd+?")->matchKey(), "shift+cmd+/");
}

TEST(KeySpec, KeyEquivalentsRoundTrip) {
  struct Case {
    std::string text;
    std::string equivalent;
  };
  for (const auto& c : std::vector<Case>{
           {"ctrl+f5", "\uF708"},
           {"f20", "\uF717"},
           {"cmd+delete", "\b"},
           {"return", "\r"},
           {"cmd+up", "\uF700"},
           {"pagedown", "\uF72D"},
           {"cmd+plus", "+"},
           {"k", "k"},
       }) {
    auto spec = KeySpec::parse(c.text);
    ASSERT_TRUE(spec) << c.text;
    EXPECT_EQ(spec->keyEquivalent(), c.equivalent) << c.text;
    // The equivalent holds only the character, so the modifiers have to be handed over separately
    // to get the same spec back.
    auto back = KeySpec::fromMenuKey(spec->keyEquivalent(), spec->mods);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(back->spec(), spec->spec()) << c.text;
  }
}

TEST(KeySpec, ReadsMenuKeys) {
  // A capital letter from a menu stands for the letter with Shift, so the bit is added although
  // the mask holds only Command.
  EXPECT_EQ(KeySpec::fromMenuKey("O", kSpecCmd)->spec(), "shift+cmd+o");
  // Two characters read as the same key: \x7F and \b both give delete, and \x03 and \r both give
  // return. The round trip above writes just one of each pair.
  EXPECT_EQ(KeySpec::fromMenuKey("\x7F", 0)->spec(), "delete");
  EXPECT_EQ(KeySpec::fromMenuKey("\x03", 0)->spec(), "return");
  EXPECT_EQ(KeySpec::fromMenuKey("\uF70B", kSpecCtrl)->spec(), "ctrl+f8");
  EXPECT_FALSE(KeySpec::fromMenuKey("", kSpecCmd));
  // The function-key flag and other bits never enter a spec.
  EXPECT_EQ(KeySpec::fromMenuKey("k", kSpecCmd | KeySpec::functionFlag)->mods, kSpecCmd);
  EXPECT_EQ(KeySpec("k", kSpecAlt | KeySpec::functionFlag | 0x10000).mods, kSpecAlt);
}

TEST(KeySpec, KindsOfKeys) {
  struct Case {
    std::string key;
    bool alphanumeric, function;
  };
  for (const auto& c : std::vector<Case>{
           {"k", true, false},
           {"5", true, false},
           {"\u00E9", true, false},
           {"e\u0301", true, false},  // a letter and its combining mark
           {"-", false, false},
           {"f5", false, true},
           {"f", true, false},
           {"f99", false, true},       // no range check here
           {"fx", false, false},
       }) {
    // The constructor takes the key without the checks of parse, so f99 is possible here although
    // parse refuses f21. isFunctionKey judges by form alone, an f followed by digits.
    KeySpec spec(c.key, 0);
    EXPECT_EQ(spec.isAlphanumeric(), c.alphanumeric) << c.key;
    EXPECT_EQ(spec.isFunctionKey(), c.function) << c.key;
  }
  EXPECT_EQ(KeySpec::named().size(), 35u);
  EXPECT_EQ(KeySpec::named().back(), "f20");
}

}  // namespace
}  // namespace quova
