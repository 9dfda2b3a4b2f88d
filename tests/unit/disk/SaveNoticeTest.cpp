// The note a document window shows after a save that wrote the file whole unasked.
#include <gtest/gtest.h>

#include "core/document/SaveNotice.hpp"

using namespace quova;

namespace {
const char* kWhy = "The file has 18 bytes before its PDF header.";
}

// A note needs the mode "rewrite" and a reason that is a non-empty string. Only a true "asked"
// silences it: a missing value or the text "yes" counts as not asked. A value that is no object
// gives no note.
TEST(SaveNotice, OnlyARewriteTheUserDidNotAskForIsNoted) {
  struct {
    Json saved;
    std::optional<std::string> note;
  } cases[] = {
      {{{"type", "saved"}, {"mode", "rewrite"}, {"reason", kWhy}, {"asked", false}},
       std::string("Rewrote the whole file. ") + kWhy},
      {{{"mode", "rewrite"}, {"reason", kWhy}}, std::string("Rewrote the whole file. ") + kWhy},
      {{{"mode", "rewrite"}, {"reason", "The save was asked to write the file whole."}, {"asked", true}}, std::nullopt},
      {{{"mode", "append"}, {"reason", kWhy}}, std::nullopt},
      {{{"mode", "rewrite"}}, std::nullopt},
      {{{"mode", "rewrite"}, {"reason", ""}}, std::nullopt},
      {{{"mode", "rewrite"}, {"reason", 7}}, std::nullopt},
      {{{"mode", "rewrite"}, {"reason", kWhy}, {"asked", "yes"}}, std::string("Rewrote the whole file. ") + kWhy},
      {Json::array(), std::nullopt},
  };
  // Printing the saved JSON tells which case failed, since the cases carry no names.
  for (const auto& c : cases) EXPECT_EQ(savenotice::text(c.saved), c.note) << c.saved.dump();
}
