#pragma once
// The page tools' menu actions on a document window: each opens its tool's dialog once the document
// can take it (a file, a ready engine, sheets).
#include <filesystem>
#include <string>
#include <vector>

namespace quova {

class Doc;

namespace PageToolsActions {

// Runs the page tool of this command ("splitDocument") on the document.
void run(Doc& doc, const std::string& command);

}  // namespace PageToolsActions
}  // namespace quova
