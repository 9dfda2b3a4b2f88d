#pragma once
// An engine channel for tests with no display: records every call and every script evaluated, and holds
// each question until the test answers it, oldest first.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/document/EngineChannel.hpp"
#include "core/foundation/Json.hpp"

namespace quova::test {

class FakeEngine : public EngineChannel {
 public:
  struct Evaluation {
    std::string js;
    TextDone done;
  };
  std::vector<std::string> calls;
  std::vector<std::string> evaluated;  // every script evaluated, answered or not
  std::deque<Evaluation> pending;

  void call(const std::string& js) override { calls.push_back(js); }
  void evaluateText(const std::string& js, TextDone done) override {
    evaluated.push_back(js);
    pending.push_back({js, std::move(done)});
  }
  // Answers the oldest waiting evaluation.
  void answer(std::optional<std::string> text) {
    ASSERT_FALSE(pending.empty()) << "no evaluation is waiting";
    auto e = std::move(pending.front());
    pending.pop_front();
    e.done(std::move(text));
  }
  void answer(const Json& result) { answer(std::optional<std::string>(result.dump())); }
};

}  // namespace quova::test
