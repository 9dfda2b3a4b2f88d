#pragma once
// "This object is still alive": an object that hands `this` to work that may run after it has gone (a
// later turn of the main loop, an answer from the engine, a queue's result) keeps a Lifetime member and
// gives that work a Witness, which the work asks first. Declare the Lifetime last, so it ends first.
// Witnesses may be copied to any thread; whether the object still lives is only meaningful on the
// thread that destroys it.
#include <memory>
#include <utility>

namespace quova {

class Lifetime {
 public:
  class Witness {
   public:
    Witness() = default;
    bool alive() const { return !flag_.expired(); }
    explicit operator bool() const { return alive(); }

   private:
    friend class Lifetime;
    explicit Witness(std::weak_ptr<const char> flag) : flag_(std::move(flag)) {}
    std::weak_ptr<const char> flag_;
  };

  Lifetime() : flag_(std::make_shared<const char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  Witness witness() const { return Witness(flag_); }

  // Ends the lifetime before the owner's members go, for an owner whose destructor tears down parts
  // that may still call back into it. Witnesses given out later are born dead.
  void end() { flag_.reset(); }

  // `work` wrapped so that it does nothing once the owner has gone.
  template <class Work>
  auto guard(Work work) const {
    return [witness = witness(), work = std::move(work)](auto&&... args) mutable {
      if (witness) work(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::shared_ptr<const char> flag_;
};

}  // namespace quova
