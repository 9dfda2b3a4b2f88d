#pragma once
// The page tools' menu actions on a document window: each opens its tool's dialog once the document
// can take it (a file, a ready engine, sheets).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/pagetools/PageTools.hpp"

namespace quova {

class Doc;
class PopUpChoice;

namespace PageToolsActions {

// Runs the page tool of this command ("splitDocument") on the document.
void run(Doc& doc, const std::string& command);

// The engine's papers, filled by the first prepare() whose answer carries a readable list.
const std::vector<PageTools::Paper>& papers();
// Asks the engine for its papers (while none are known) and the frames of every sheet; `then` gets the
// frames (empty when the answer was not usable), on the main thread, unless the window has gone.
void prepare(Doc& doc, std::function<void(Doc&, std::vector<PageTools::Frame>)> then);

// The "Apply to" pop-up of a dialog: the scope's items, the unavailable one disabled, its choice
// selected, and `caption` its accessible name. The dialog keeps the scope to read the chosen sheets.
PopUpChoice* scopeChoice(const PageTools::SheetScope& scope, const std::string& caption = "Apply to");

// While the document's sync link refuses an edit of `kind` ("insert", "crop", "resize", …), tells why
// and answers true.
bool refusedWhileSynced(Doc& doc, const std::string& kind);

// The one way a page tool sends a sheet edit: the sheets list's selection to make once it fills again
// is set to `selection`, then the engine runs `body`; a failure clears that selection, writes the
// "[pages] <name> failed" line and tells the user "Couldn't change the sheets". An edit that the
// document's sync link refuses (see refusedWhileSynced) sends nothing and selects nothing.
void pageOperation(Doc& doc, const std::string& name, const std::string& body, const Json& arguments,
                   std::vector<long long> selection);

}  // namespace PageToolsActions
}  // namespace quova
