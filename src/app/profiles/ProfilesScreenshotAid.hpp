#pragma once
// The profiles' capture aid of a screenshot run ("QUOVA_SCREENSHOT_PROFILES"): fills a scratch profile
// library with three sample profiles, makes the first one active, then pictures the Manage Profiles
// window ("<out>-profiles.png") and the import dialog of the first sample over the document's window
// ("<out>-sheet.png"), closing each after its picture. Without QUOVA_PROFILES_DIR the library is a
// folder of this process under the temporary folder. Without a separate settings suite
// (QUOVA_DEFAULTS_SUITE) it writes one line and nothing else. Main thread.
#include <memory>
#include <string>

namespace quova {

class Doc;

namespace ProfilesScreenshotAid {

// Nothing unless QUOVA_SCREENSHOT_PROFILES is set; keeps the run alive until the second picture.
void run(const std::shared_ptr<Doc>& doc, const std::string& out);

}  // namespace ProfilesScreenshotAid
}  // namespace quova
