/*
 * Checks how the switches for model deltas, chunked loading and chunk size are read, and how they
 * are passed on to the page. ModelDeltas::from takes the launch arguments and a lookup function in
 * place of the real environment, so a case can set variables without touching the process. The
 * result is then turned into a capabilities object and into the script that sends it.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/document/ModelDeltas.hpp"

namespace quova {
namespace {

// The map is captured by value, so the returned function stays valid after the argument is gone.
// An unset name gives nullopt, which differs from a variable set to some text.
ModelDeltas::Environment envOf(std::map<std::string, std::string> vars) {
  return [vars](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// Only the exact text "0" switches off; "00" and "no" do not. Turning deltas off turns chunked
// loading off as well, and a launch flag wins over a variable set to "1".
TEST(ModelDeltas, SwitchesFollowTheEnvironmentAndTheLaunchFlags) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    bool enabled, chunked;
  } cases[] = {
      {{}, {}, true, true},
      {{}, {{"QUOVA_MODEL_DELTAS", "0"}}, false, false},
      {{}, {{"QUOVA_MODEL_DELTAS", "1"}}, true, true},
      {{}, {{"QUOVA_MODEL_DELTAS", "no"}}, true, true},
      {{}, {{"QUOVA_MODEL_DELTAS", ""}}, true, true},
      {{}, {{"QUOVA_CHUNKED_LOAD", "0"}}, true, false},
      {{}, {{"QUOVA_CHUNKED_LOAD", "00"}}, true, true},
      {{"--no-model-deltas"}, {{"QUOVA_MODEL_DELTAS", "1"}, {"QUOVA_CHUNKED_LOAD", "1"}}, false, false},
      {{"--no-chunked-load"}, {}, true, false},
      {{"file.pdf"}, {}, true, true},
  };
  for (const auto& c : cases) {
    auto d = ModelDeltas::from(LaunchArgs(c.args), envOf(c.env));
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + ::testing::PrintToString(c.env));
    EXPECT_EQ(d.enabled, c.enabled);
    EXPECT_EQ(d.chunked, c.chunked);
  }
}

// The whole text must be a number that fits 64 bits: a leading space, an exponent, a fraction or a
// lone sign gives nothing. Zero and negative numbers are passed through as they are.
TEST(ModelDeltas, ChunkSizeIsASignedDecimalIntegerOrNothing) {
  struct Case {
    std::optional<std::string> value;
    std::optional<std::int64_t> size;
  } cases[] = {
      {std::nullopt, std::nullopt}, {"200", 200},          {"+7", 7},           {"-5", -5},
      {"0", 0},                     {"abc", std::nullopt}, {"", std::nullopt},  {" 200", std::nullopt},
      {"2e3", std::nullopt},        {"+", std::nullopt},   {"1.5", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> env;
    if (c.value) env["QUOVA_CHUNK_SIZE"] = *c.value;
    SCOPED_TRACE(c.value.value_or("(unset)"));
    EXPECT_EQ(ModelDeltas::from(LaunchArgs(), envOf(env)).chunkSize, c.size);
  }
}

// geometryText follows the deltas switch. A chunk size that cannot be read leaves its key out
// instead of sending a null.
TEST(ModelDeltas, CapabilitiesCarryTheSwitchesAndTheChunkSizeOnlyWhenSet) {
  auto on = ModelDeltas::from(LaunchArgs(), envOf({{"QUOVA_CHUNK_SIZE", "-5"}}));
  EXPECT_EQ(on.capabilities(256), (Json{{"modelDeltas", true}, {"geometryText", true}, {"rasterCacheMB", 256},
                                         {"chunkedLoad", true}, {"chunkSize", -5}}));

  auto off = ModelDeltas::from(LaunchArgs(), envOf({{"QUOVA_MODEL_DELTAS", "0"}, {"QUOVA_CHUNK_SIZE", "x"}}));
  std::string script = off.capabilitiesScript(64);
  const std::string head = "window.quova.setShellCapabilities && window.quova.setShellCapabilities(";
  ASSERT_EQ(script.substr(0, head.size()), head);
  ASSERT_EQ(script.back(), ')');
  // The argument is cut out between the head and the closing bracket and parsed, so the comparison
  // does not depend on key order or spacing.
  auto sent = Json::parse(script.substr(head.size(), script.size() - head.size() - 1));
  EXPECT_EQ(sent, (Json{{"modelDeltas", false}, {"geometryText", false}, {"rasterCacheMB", 64}, {"chunkedLoad", false}}));
}

}  // namespace
}  // namespace quova
