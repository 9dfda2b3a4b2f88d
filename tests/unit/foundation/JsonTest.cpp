/*
 * Checks the JSON helpers: typed lookups, writing containers as text, and parsing with a nesting
 * limit. Lookups, parse and containerText report unsuitable input through an empty result, a null
 * pointer or the text "null". parseChecked gives a reason as well.
 */
#include <gtest/gtest.h>

#include "core/foundation/Json.hpp"

using namespace quova;

// Types are matched strictly, except between numbers: num reads the integer 3 as 3.0, and integer
// accepts 2.0 because it has no fraction. strings skips elements of other types, so ["a",7,"b"]
// gives a and b.
TEST(JsonLookups, MissingOrMistypedKeysCountAsAbsent) {
  const Json body = Json::parse(R"({"type":"page","index":3,"zoom":1.5,"whole":2.0,"flag":true,
                                   "name":"A-101","ids":["a",7,"b"],"obj":{},"list":[]})");
  EXPECT_EQ(json::str(body, "type"), "page");
  EXPECT_EQ(json::str(body, "index"), std::nullopt);
  EXPECT_EQ(json::integer(body, "index"), 3);
  EXPECT_EQ(json::integer(body, "zoom"), std::nullopt);  // a fraction is no integer
  EXPECT_EQ(json::integer(body, "whole"), 2);
  EXPECT_EQ(json::num(body, "index"), 3.0);
  EXPECT_EQ(json::num(body, "name"), std::nullopt);
  EXPECT_EQ(json::boolean(body, "flag"), true);
  EXPECT_EQ(json::boolean(body, "index"), std::nullopt);
  EXPECT_NE(json::object(body, "obj"), nullptr);
  EXPECT_EQ(json::object(body, "list"), nullptr);
  EXPECT_NE(json::array(body, "list"), nullptr);
  EXPECT_EQ(json::strings(body, "ids"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(json::str(body, "absent"), std::nullopt);
}

TEST(JsonLookups, NonObjectsHaveNoMembers) {
  for (const char* text : {"[1,2]", "\"type\"", "7", "null"}) {
    const Json v = Json::parse(text);
    EXPECT_EQ(json::member(v, "type"), nullptr) << text;
    EXPECT_EQ(json::str(v, "type"), std::nullopt) << text;
  }
}

// A bare string or number comes out as "null", just as a real null would. Characters outside ASCII
// stay as they are, while the line break is escaped.
TEST(JsonText, OnlyContainersAreWritten) {
  struct Case {
    Json value;
    std::string text;
  } cases[] = {
      {Json::array(), "[]"},
      {Json::object(), "{}"},
      {Json("bare"), "null"},
      {Json(3), "null"},
      {Json::array({"x"}), "[\"x\"]"},
      {Json::array({"Ünïcödé “quotes” \n"}), "[\"Ünïcödé “quotes” \\n\"]"},
  };
  for (const auto& c : cases) EXPECT_EQ(json::containerText(c.value), c.text) << c.value.dump();
}

// The bytes 0xFF and 0xFE never occur in valid UTF-8. One such string turns the whole result into
// "null", not just its own element.
TEST(JsonText, InvalidUtf8GivesNull) {
  EXPECT_EQ(json::containerText(Json::array({std::string("\xff\xfe")})), "null");
}

TEST(JsonParse, RejectsTextThatIsNoJson) {
  EXPECT_FALSE(json::parse("{not json").has_value());
  EXPECT_FALSE(json::parse("").has_value());
  ASSERT_TRUE(json::parse("[1]").has_value());
  EXPECT_EQ(json::parse("{\"a\":1}")->at("a"), 1);
}

namespace {
// Puts inner at the deepest level, so nested(2) gives "[[]]". The depth must not be negative,
// since the cast would make it a huge length.
std::string nested(int depth, char open = '[', char close = ']', const std::string& inner = "") {
  return std::string(static_cast<size_t>(depth), open) + inner + std::string(static_cast<size_t>(depth), close);
}
}  // namespace

// Arrays and objects count towards the same limit: 256 arrays around one object make 257 levels
// and are refused.
TEST(JsonParse, RefusesTextNestedDeeperThanTheLimitWithItsReason) {
  const std::string tooDeep = "The JSON is nested more than 256 levels deep.";
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  } cases[] = {
      {"arrays at the limit", nested(256), true},
      {"arrays one past it", nested(257), false},
      {"objects one past it", nested(256, '[', ']', "{\"a\":{}}"), false},
      {"a million levels", nested(1000000), false},
      {"brackets inside strings do not count", nested(250, '[', ']', "\"[[[[[[[[[[[[[[\\\"[[[[[[[[\""), true},
  };
  for (const auto& c : cases) {
    auto parsed = json::parseChecked(c.text);
    EXPECT_EQ(parsed.has_value(), c.accepted) << c.what;
    EXPECT_EQ(json::parse(c.text).has_value(), c.accepted) << c.what;
    // error() may only be read when there is no value; a text accepted by mistake has already been
    // reported above.
    if (!c.accepted && !parsed) {
      EXPECT_EQ(parsed.error(), tooDeep) << c.what;
    }
  }
  EXPECT_EQ(json::parseChecked("{not json").error(), "The text is not JSON.");
}

// Copying, comparing and writing go down through every level, so they too must cope with the
// deepest value that parse lets through.
TEST(JsonParse, AValueAtTheLimitCanBeCopiedAndWritten) {
  auto parsed = json::parse(nested(256));
  ASSERT_TRUE(parsed);
  Json copy = *parsed;
  EXPECT_EQ(copy, *parsed);
  EXPECT_EQ(json::containerText(copy), nested(256));
}
