// The page-script runner's options, function body, tool-set arguments and report line.
#include <gtest/gtest.h>

#include <map>

#include "core/devtools/PageScript.hpp"

namespace quova {
namespace {

TEST(PageScript, OptionsFollowTheirFlags) {
  // The flag as the last argument has no script after it, which counts as no page-script run at
  // all.
  EXPECT_FALSE(PageScript::options(LaunchArgs({"a.pdf", "--pagejs"})));
  EXPECT_FALSE(PageScript::options(LaunchArgs({"a.pdf"})));
  // The --btx flag may appear more than once, and its files are collected in the order given. The
  // others take one value each.
  auto o = PageScript::options(LaunchArgs({"--pagejs", "s.js", "--btx", "one.btx", "--export", "x.csv", "--out",
                                           "o.pdf", "--btx", "two.btx", "a.pdf"}));
  ASSERT_TRUE(o);
  EXPECT_EQ(o->script, "s.js");
  EXPECT_EQ(o->exportTarget, std::filesystem::path("x.csv"));
  // Only the presence of --out is recorded here, as a yes or no.
  EXPECT_TRUE(o->save);
  EXPECT_EQ(o->btx, (std::vector<std::filesystem::path>{"one.btx", "two.btx"}));
  auto plain = PageScript::options(LaunchArgs({"--pagejs", "s.js", "a.pdf"}));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->save);
  EXPECT_FALSE(plain->exportTarget);
  EXPECT_TRUE(plain->btx.empty());
}

TEST(PageScript, BodySavesUnlessTheScriptSaysNotAndReturnsOut) {
  // The script's own out is in scope for the added lines because all of it forms one function
  // body. Only ok set to false stops the save, so an out without ok is still saved. The line break
  // after the script keeps a trailing // comment in it from swallowing the save.
  EXPECT_EQ(PageScript::body("const out = { ok: false };"),
            "const out = { ok: false };\nif (save && out.ok !== false) out.saved = await window.quova.save();\n"
            "return out;");
}

TEST(PageScript, UnreadableToolSetsAreLeftOut) {
  // The byte E9 alone is not valid UTF-8. Such a file is expected to be read as Latin-1, giving é,
  // and not to be left out like the missing one.
  const std::map<std::string, std::string> files = {{"/t/doors.btx", "<RevuToolSet/>"},
                                                    {"/t/latin.btx", std::string("caf\xE9", 4)}};
  auto read = [&files](const std::filesystem::path& p) -> std::optional<std::string> {
    auto it = files.find(p.string());
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  auto records = PageScript::btxRecords({"/t/missing.btx", "/t/doors.btx", "/t/latin.btx"}, read);
  EXPECT_EQ(records, (Json::array({{{"name", "doors.btx"}, {"text", "<RevuToolSet/>"}},
                                   {{"name", "latin.btx"}, {"text", "caf\u00E9"}}})));
  EXPECT_EQ(PageScript::arguments(true, records)["save"], true);
  EXPECT_EQ(PageScript::arguments(false, Json::array())["btx"], Json::array());
}

TEST(PageScript, LineHoldsTheValueAndAnyError) {
  struct Case {
    std::optional<Json> value;
    std::optional<std::string> error;
    std::string line;
  };
  // A missing value and a JSON null both print as {}, so the line has a value even when the script
  // threw. An error is added after the value and does not replace it.
  for (const auto& c : {Case{Json{{"ok", false}}, std::nullopt, "[pagejs] {\"ok\":false}\n"},
                        Case{std::nullopt, "ReferenceError: out is not defined",
                             "[pagejs] {} error ReferenceError: out is not defined\n"},
                        Case{Json(), std::nullopt, "[pagejs] {}\n"},
                        Case{Json(3), std::nullopt, "[pagejs] 3\n"}})
    EXPECT_EQ(PageScript::line(c.value, c.error), c.line);
}

}  // namespace
}  // namespace quova
