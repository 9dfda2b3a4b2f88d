#pragma once
// Keys meant for the drawing before its engine can take them: while the engine's page is still loading,
// a key that would reach the web view is refused visibly rather than handed to a page that would drop
// it: the window beeps and shows the busy pointer until the engine is ready. The window's own shortcuts
// and the menu bar are not concerned: they act before the web view sees a key.
#include <gtkmm.h>

#include <functional>

namespace quova::EngineKeyGate {

// Refuses the key presses that would reach `web` (and their releases) while `waiting()` answers true.
void install(Gtk::Widget& web, std::function<bool()> waiting);

// Refuses one key on `window`: a beep, and the busy pointer over the window until `waiting()` answers
// false. Also used for the window's tool keys, which act on the engine.
void refuse(Gtk::Window& window, std::function<bool()> waiting);

}  // namespace quova::EngineKeyGate
