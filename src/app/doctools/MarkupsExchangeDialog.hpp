#pragma once
// Markups exchange on a document window: Export Markups… (the save dialog with its Format and Markups
// pop-ups, the export target set to the chosen file, the engine's export), Import Markups… (the open
// dialog, the file read and handed to the engine, the report), the report of a markups file dropped on
// the drawing, and Manage Tool Chest…. Every report and failure is an alert on the document window.
//
// Main thread. Everything that answers later holds the document weakly: a window closed meanwhile ends
// the work without a word.
#include <gtkmm.h>

#include <filesystem>
#include <functional>

#include "core/doctools/MarkupsExchange.hpp"

namespace quova {

class Doc;

namespace MarkupsExchangeDialog {

void exportMarkups(Doc& doc);
void importMarkups(Doc& doc);
void manageToolChest(Doc& doc);

// Reads the file and has the document's engine import it with `options`; `done` gets the result or
// the error text, once, unless the document has gone.
void importFile(Doc& doc, const std::filesystem::path& file, const Json& options,
                std::function<void(Doc&, MarkupsExchange::Imported)> done);
// Shows the report of an import from the file named `file`.
void report(Doc& doc, const MarkupsExchange::Imported& imported, const std::string& file);
// The engine's "markupsImported" message: the report of a file dropped on the drawing.
void dropped(Doc& doc, const Json& message);

// The exchange's alert on screen now, for the window tests; none when there is none.
Gtk::MessageDialog* shownAlert();

}  // namespace MarkupsExchangeDialog
}  // namespace quova
