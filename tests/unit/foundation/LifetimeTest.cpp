// Work handed out by an object runs while the object lives and is dropped, not run, once it has gone.
#include "core/foundation/Lifetime.hpp"
#include "core/foundation/WhileAlive.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quova {
namespace {

struct Owner {
  int ran = 0;
  Lifetime lifetime;  // last, so it ends first
};

TEST(Lifetime, GuardedWorkRunsOnlyWhileItsOwnerLives) {
  auto owner = std::make_unique<Owner>();
  Owner* raw = owner.get();
  std::function<void(int)> later = owner->lifetime.guard([raw](int n) { raw->ran += n; });
  Lifetime::Witness witness = owner->lifetime.witness();

  later(2);
  EXPECT_EQ(owner->ran, 2);
  EXPECT_TRUE(witness.alive());

  owner.reset();
  EXPECT_FALSE(witness.alive());
  later(5);  // would write to freed memory if it ran
}

TEST(Lifetime, EndingItEarlyDropsWorkBeforeTheOwnerGoes) {
  Owner owner;
  auto later = owner.lifetime.guard([&owner] { ++owner.ran; });
  owner.lifetime.end();
  later();
  EXPECT_EQ(owner.ran, 0);
  EXPECT_FALSE(owner.lifetime.witness().alive());
}

TEST(Lifetime, AnAnswerReachesItsReceiverOnlyWhileTheReceiverLives) {
  auto window = std::make_shared<std::string>("open");
  std::optional<std::string> seen;
  std::function<void(const std::string&)> answer =
      whileAlive(std::weak_ptr<std::string>(window), [&seen](std::string& w, const std::string& text) { seen = w + ":" + text; });

  answer("first");
  EXPECT_EQ(seen, "open:first");

  window.reset();
  answer("second");
  EXPECT_EQ(seen, "open:first");
}

}  // namespace
}  // namespace quova
