// The questions before a save of a signed or certified drawing: what the engine's plan leads to, the
// texts the user reads, what each answer does, and the lines a developer run prints instead.
#include <gtest/gtest.h>

#include "core/signatures/SaveGuard.hpp"

using namespace quova;
using saveguard::Step;

TEST(SaveGuard, thePlanDecidesBetweenSavingAndAskingWhichQuestion) {
  // The refused certification shared by the cases below and by the last check, which expects it
  // back unchanged.
  const Json refused{{"refused", true}, {"level", 1}};
  // A refused certification is looked at before the signature: a plan with both asks about the
  // certification. For Save As it leads straight to the copy, since the original stays untouched,
  // while a signed rewrite is asked about even then. A signature alone asks nothing unless the
  // mode is "rewrite".
  struct Case {
    const char* what;
    std::optional<Json> plan;
    bool copy;
    Step step;
  } cases[] = {
      {"no plan", std::nullopt, false, Step::SavePlainly},
      {"a plan that is no object", Json("rewrite"), false, Step::SavePlainly},
      {"neither signed nor certified", Json{{"signed", false}, {"mode", "append"}}, false, Step::SavePlainly},
      {"neither, Save As", Json{{"signed", false}, {"mode", "rewrite"}}, true, Step::SavePlainly},
      {"certified and refused", Json{{"certified", refused}, {"signed", true}, {"mode", "rewrite"}}, false, Step::AskCertified},
      {"certified and refused, Save As", Json{{"certified", refused}}, true, Step::SaveCopyAtOnce},
      {"certified, allowed, signed rewrite", Json{{"certified", {{"refused", false}}}, {"signed", true}, {"mode", "rewrite"}}, false,
       Step::AskSigned},
      {"signed rewrite, Save As", Json{{"signed", true}, {"mode", "rewrite"}}, true, Step::AskSigned},
      {"signed append", Json{{"signed", true}, {"mode", "append"}}, false, Step::SavePlainly},
      {"signed without a mode", Json{{"signed", true}}, false, Step::SavePlainly},
      {"certified that is no dictionary", Json{{"certified", true}}, false, Step::SavePlainly},
  };
  for (const auto& c : cases) EXPECT_EQ(saveguard::decide(c.plan, c.copy).step, c.step) << c.what;

  const auto asked = saveguard::decide(Json{{"signed", true}, {"mode", "rewrite"}, {"reasons", {"a", "b"}}}, false);
  EXPECT_EQ(asked.reasons, (std::vector<std::string>{"a", "b"}));
  // Reasons that are not an array are dropped, but the question is still asked.
  EXPECT_TRUE(saveguard::decide(Json{{"signed", true}, {"mode", "rewrite"}, {"reasons", "a"}}, false).reasons.empty());
  EXPECT_EQ(saveguard::decide(Json{{"certified", refused}}, false).certified, refused);
}

TEST(SaveGuard, theQuestionsNameTheFileAndSayWhy) {
  EXPECT_EQ(saveguard::certifiedTitle("A-101.pdf"), "\u201CA-101.pdf\u201D is certified");
  // Without a file name the title speaks of "This file", inside the same curly quotes.
  EXPECT_EQ(saveguard::signedTitle(std::nullopt), "\u201CThis file\u201D is digitally signed");
  EXPECT_EQ(saveguard::signedText({"r1", "r2"}),
            "Saving this way will invalidate the signature: these changes mean the file has to be written again (r1; r2).\n\n"
            "Save a Copy\u2026 writes your changes to a new file and leaves the signed file as it is.");
  EXPECT_EQ(saveguard::reasonsDetail({}), "");
  // The reasons are joined with semicolons inside parentheses, so the full stop at the end of each
  // is removed first.
  EXPECT_EQ(saveguard::reasonsDetail({"It has bytes before its header.", "It is signed."}),
            " (It has bytes before its header; It is signed)");
  // A refusal without a level or message counts as level 1 and gets the general explanation.
  const auto fallback = saveguard::certificationOf(Json{{"refused", true}});
  EXPECT_EQ(fallback.level, 1);
  EXPECT_EQ(saveguard::certifiedText(fallback),
            "This document is certified, so these changes can't be saved into it without invalidating the certification.\n\n"
            "Save a Copy\u2026 writes your changes to a new file and leaves the certified file as it is.");
}

TEST(SaveGuard, anAnswerSavesAnywaySavesACopyOrCancels) {
  using A = saveguard::Action;
  // Matching is exact, so "Save" with a capital cancels, as does any unknown answer in the table:
  // a mistyped answer writes nothing. "copy=" with nothing after it is a copy without a chosen
  // path.
  struct Case {
    std::string answer;
    A::Kind kind;
    std::optional<std::string> to;
  } cases[] = {
      {"save", A::SaveAnyway, std::nullopt},     {"copy", A::SaveCopy, std::nullopt},
      {"copy=/tmp/x.pdf", A::SaveCopy, "/tmp/x.pdf"}, {"copy=", A::SaveCopy, std::nullopt},
      {"cancel", A::Cancel, std::nullopt},       {"Save", A::Cancel, std::nullopt},
      {"", A::Cancel, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto action = saveguard::actionOf(c.answer);
    EXPECT_EQ(action.kind, c.kind) << c.answer;
    EXPECT_EQ(action.to, c.to) << c.answer;
  }
}

TEST(SaveGuard, aDeveloperRunPrintsTheQuestionAndItsAnswer) {
  // The level is printed as P=2 and the message replaces the general explanation in the line.
  const auto certification = saveguard::certificationOf(Json{{"level", 2}, {"message", "Only forms."}});
  // The certified question has no way to save anyway, so the answer "save" is turned into "cancel"
  // before it is printed. An answer that asks for a copy passes through with its path.
  EXPECT_EQ(saveguard::certifiedLine(certification, saveguard::certifiedAnswer("save")),
            "[save] certified file (P=2) can't take these changes (Only forms.): cancel");
  EXPECT_EQ(saveguard::certifiedAnswer("copy=/tmp/a.pdf"), "copy=/tmp/a.pdf");
  // The signed line prints the answer as given, even an unknown one such as "maybe". Without
  // reasons the parentheses are left out too.
  EXPECT_EQ(saveguard::signedLine({"whole file"}, "maybe"), "[save] signed file would be rewritten (whole file): maybe");
  EXPECT_EQ(saveguard::signedLine({}, "save"), "[save] signed file would be rewritten: save");
}
