/*
 * Works out one on/off value from memory or the store and pushes it to each open window. A change
 * goes through set, which stores first and then applies what isOn reports, so the windows show the
 * value that was kept.
 */
#include "core/foundation/InvertDrawing.hpp"

namespace quova {

InvertDrawing& InvertDrawing::shared() {
  static InvertDrawing instance;
  return instance;
}

bool InvertDrawing::isOn() const {
  if (memory_) return *memory_;
  if (store_.read) return store_.read().value_or(false);
  return false;
}

void InvertDrawing::store(bool on) {
  // Once memory_ holds a value, isOn prefers it, so later writes must stay in memory too, even
  // after the developer flag goes off.
  if ((devMode_ && devMode_()) || memory_) {
    memory_ = on;
    return;
  }
  if (store_.write) {
    store_.write(on);
  } else {
    memory_ = on;
  }
}

std::string InvertDrawing::script(bool on) {
  return std::string("window.quova.setInvertDrawing(") + (on ? "true" : "false") + ")";
}

void InvertDrawing::set(bool on) {
  store(on);
  for (const auto& window : windows()) apply(window, isOn());
}

void InvertDrawing::apply(const Window& window, bool on) const {
  if (window.ready && window.ready() && window.call) window.call(script(on));
  if (window.styleBandButton) window.styleBandButton(on);
}

void InvertDrawing::engineReady(const Window& window) const {
  if (isOn()) apply(window, true);
}

InvertDrawing::MenuState InvertDrawing::menuState() const {
  return {title, accelerator, isOn(), !windows().empty()};
}

}  // namespace quova
