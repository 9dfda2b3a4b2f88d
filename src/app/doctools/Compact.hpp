#pragma once
// File ▸ Compact File and the note "Compacted": each document's latest save plan from its engine (can
// the file be written whole now, and why not), the command that has the engine write it whole, the
// note shown in the status band for four seconds after a save that compacted the file with its
// "[status]" line, and the developer run "--compact". The engine decides when a save writes the file
// whole after the number of appended saves chosen in the settings, which the window sends when its page
// is ready (layout::autosaveCalls).
//
// Main thread. Plans and notes are kept per document window and let go with it; nothing here keeps a
// document alive.
#include <functional>
#include <optional>
#include <string>

#include "core/doctools/CompactPlan.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

namespace Compact {

// Follows the window's engine: the save plan is asked for when a file's first sheet shows and after
// every save, whose "compacted" shows the note. Once per window; later calls do nothing.
void serve(Doc& doc);

// Asks the engine for its save plan; the answer replaces the stored one (an empty plan when the answer
// is not an object or the call failed) and `then` runs, unless the window has gone.
void refresh(Doc& doc, std::function<void()> then = nullptr);
// The stored plan's verdict, without asking the engine.
CompactPlan::Compactable compactable(Doc& doc);
// A "saved" message: the plan asked for again; a save that compacted the file shows the note.
void saved(Doc& doc, const Json& message);
// The note of the status band ("Compacted"), present for four seconds after such a save.
std::optional<std::string> statusText(Doc& doc);

// Compact File: a fresh plan, then the engine writes the file whole, or the refusal. Without `done` the
// refusal is an alert on the window (none while it shows a sheet); with it, `done` gets the line.
void run(Doc& doc, std::function<void(const std::string& line)> done = nullptr);

// "--compact": arms its watchdog and runs, writing "[compact] …" lines; true when the flag is given.
bool runDevFlag(Doc& doc);

// The focused document's menu item: whether it is enabled and its tooltip, asking for a fresh plan for
// the next time. Disabled without a tooltip without a document with a file and a ready page.
struct MenuItemState {
  bool enabled = false;
  std::optional<std::string> tooltip;
};
MenuItemState menuItem(Doc* doc);

}  // namespace Compact
}  // namespace quova
