#pragma once
// The firm standard in the running application: at launch it is put in force on this computer (outside
// a developer run), and every open document's engine is kept in step with it. Each document is told
// the payload (Standards::pagePayload) when its engine is ready, the split view's second pane in its
// set-up, and every ready document again on "QuovaStandardsChanged" (followed by a refresh of its
// Properties inspector, so its locks follow) and on "QuovaSettingsChanged" (the author rule is a
// setting). Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/NotificationCenter.hpp"

namespace quova {
class AppDelegate;
class Doc;
}  // namespace quova

namespace quova::StandardsLaunch {

// The script that delivers the payload; an engine without a standards interface is left untouched.
std::string pushScript();
// Sends the payload to one document's engine.
void push(Doc& doc);
// Keeps the ready documents of `app` in step with the standard and the settings while it lives. A
// standards change is pushed at once, with the inspector refresh; settings changes are pushed once per
// turn of the main loop, however many settings one action wrote, so that installing a standard reaches
// each document twice.
struct Following {
  NotificationCenter::Observation standards;
  NotificationCenter::Observation settings;
  std::shared_ptr<bool> settingsPending = std::make_shared<bool>(false);
};
[[nodiscard]] Following follow(AppDelegate& app);
// The launch step, once: applies the standard (not in a developer run) and follows it for the life of
// the process. A launch that replaced the user's own stamps or tools says where they were kept.
void launch(AppDelegate& app);

// Applying a standard to one document: the profile's columns the document lacks and the default scale
// on every sheet without one, sent through the engine; `done` gets the sentence built from what the
// engine answered.
void applyToDocument(Doc& doc, const Json& standard, const std::vector<Json>& columns,
                     std::function<void(std::string sentence)> done);

}  // namespace quova::StandardsLaunch
