#pragma once
// Importing tool sets into the tool chest from a document window: the open panel, reading the files
// and zip archives off the main loop with the window's progress, converting each text with the
// drawing engine one at a time, and the alert that asks before the tools are added.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/chest/ToolSetImport.hpp"

namespace quova {

class Doc;

namespace ToolSetImporter {

using Done = std::function<void(ToolSetImportResult result)>;

// The Import Tool Set command: the open panel on the window, then the import and its question.
void importToolSet(Doc& doc);

// Reads the files, converts their texts with the engine and hands the result to `done` on the main
// loop, once. Nothing is handed back when the user cancels or the window closes first.
void importToolSets(Doc& doc, std::vector<std::filesystem::path> files, Done done);

// Shows what the import found: "Nothing to import", or the question whose "Import" adds the tools to
// the tool chest. Answers the question's dialog, or none when there is no question to answer.
std::shared_ptr<Gtk::MessageDialog> present(Doc& doc, const ToolSetImportResult& result);

// Appends the tools, in order, to the end of the tool chest in one assignment.
void addToChest(const std::vector<Json>& tools);

}  // namespace ToolSetImporter
}  // namespace quova
