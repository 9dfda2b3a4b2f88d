// Markups read from the clipboard: what a paste takes from the bytes another program may have offered.
#include <gtest/gtest.h>

#include "core/commands/MarkupClipboard.hpp"

namespace quova::markupclipboard {
namespace {

// Of the eleven keys in this entry, id, type, geometry, style and contents survive a paste.
// Author, locked, group, created and page are dropped, so a pasted markup brings no lock or page
// number along.
TEST(MarkupClipboard, APayloadKeepsOnlyWhatAMarkupIsDrawnFrom) {
  auto read = readPaste(
      R"({"markups":[{"id":"r1","type":"rect","geometry":{"rect":[1,2,3,4]},"style":{"stroke":"#000000"},)"
      R"("contents":"Door","author":"Someone","locked":true,"group":"g","created":"2020-01-01","page":7}]})");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, Json::parse(R"({"markups":[{"id":"r1","type":"rect","geometry":{"rect":[1,2,3,4]},)"
                               R"("style":{"stroke":"#000000"},"contents":"Door"}]})"));
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the script begins with this call.
  EXPECT_EQ(pasteScript(*read).rfind("window.quova.pasteMarkups({\"markups\":[", 0), 0u);
}

TEST(MarkupClipboard, ForeignBytesAreRefusedWithASentence) {
  // The brackets balance, so this is well-formed JSON and its depth of 300 is the sole reason to
  // refuse it.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  std::string many = R"({"markups":[)";
  // The `<=` builds one entry more than the limit, 5001 for a limit of 5000. Each entry is valid
  // by itself, which leaves the count as the reason for refusal.
  for (std::size_t i = 0; i <= maxMarkups; ++i) many += std::string(i ? "," : "") + R"({"type":"rect","geometry":{}})";
  many += "]}";
  // The last case is all spaces, which is not JSON either. Its message about size shows that the
  // length is checked before the text is parsed.
  const std::pair<std::string, const char*> cases[] = {
      {"", "The clipboard holds no markups: The text is not JSON."},
      {"rect", "The clipboard holds no markups: The text is not JSON."},
      {deep, "The clipboard holds no markups: The JSON is nested more than 256 levels deep."},
      {R"({"markups":[]})", "The clipboard holds no markups."},
      {R"({"markups":{"type":"rect"}})", "The clipboard holds no markups."},
      {R"([{"type":"rect","geometry":{}}])", "The clipboard holds no markups."},
      {R"({"markups":[{"type":"rect","geometry":{}},{"type":"","geometry":{}}]})",
       "A markup on the clipboard has no type or no geometry."},
      {R"({"markups":[{"type":"rect","geometry":[1,2,3,4]}]})", "A markup on the clipboard has no type or no geometry."},
      {R"({"markups":["rect"]})", "A markup on the clipboard has no type or no geometry."},
      {many, "At most 5000 markups are pasted at once."},
      {std::string(maxBytes + 1, ' '), "The markups on the clipboard are too large to paste."},
  };
  for (const auto& [bytes, why] : cases) {
    auto read = readPaste(bytes);
    ASSERT_FALSE(read) << bytes.substr(0, 60);
    EXPECT_EQ(read.error(), why) << bytes.substr(0, 60);
  }
}

}  // namespace
}  // namespace quova::markupclipboard
