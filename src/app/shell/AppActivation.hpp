#pragma once
// GTK tells each window when it becomes active, not the application: this watches the application's
// windows and posts "QuovaApplicationDidBecomeActive" (no object) when one of them becomes active
// while none was, such as when the user comes back from another application. Moving between the
// application's own windows posts nothing. Main thread.
#include <gtkmm.h>

#include <string_view>

namespace quova::AppActivation {

inline constexpr std::string_view didBecomeActive = "QuovaApplicationDidBecomeActive";

// Starts watching `app`'s windows, present and to come; a second call does nothing.
void install(Gtk::Application& app);

}  // namespace quova::AppActivation
