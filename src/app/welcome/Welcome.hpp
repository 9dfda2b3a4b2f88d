#pragma once
// The welcome window's entry points: what the shell, the document windows and the developer modes call
// to show it, close it and hand it what to open. The one window is made at the first show, for the
// delegate that shows it, and kept until that delegate goes. Main thread only.
#include <filesystem>
#include <string>
#include <vector>

namespace quova {

class AppDelegate;
class WelcomeWindow;

namespace Welcome {

// "showWelcomeAtLaunch" in the standard settings; true when absent.
bool showAtLaunch();
void setShowAtLaunch(bool on);

// Makes the window on first use, reloads the recents, centres and shows it, then asks for missing
// sheet counts.
void show(AppDelegate& app);
// Closes the window when it is up.
void dismiss();
bool isVisible();
// The window, when it has been made.
WelcomeWindow* window();
// The delegate is going: its window goes with it.
void forget(AppDelegate& app);

// Opens folders as sets (each at once) and then the PDFs in one go; other files are left out.
void open(AppDelegate& app, const std::vector<std::string>& paths);
// Opens a folder as a set, or says why it is not one.
void openSet(AppDelegate& app, const std::filesystem::path& folder);

// The developer modes of the launch ("--welcome", "--screenshot" with QUOVA_SCREENSHOT_WELCOME,
// QUOVA_WELCOME_OPEN); true when one took the launch over.
bool launchForDevelopment(AppDelegate& app);
// "--sample-dry": the sample set's report; true when it ran (the launch then ends).
bool launchSampleDry(AppDelegate& app);

}  // namespace Welcome
}  // namespace quova
