#pragma once
// Export Markups to DXF on a document window: the save dialog with its "Sheets:" and "Layers:"
// pop-ups (remembered as "dxfEverySheet" and "dxfLayerBySubject"; switching the sheets choice
// proposes a fresh name), the engine's DXF texts, the question before files already there are
// replaced, the atomic writes with a "[dxf] wrote …" line each, and the alert that reports the result.
//
// Main thread. Everything that answers later holds the document weakly: a window closed meanwhile
// ends the export without a word.
#include <functional>

#include "core/doctools/DxfExport.hpp"

namespace quova {

class Doc;

namespace DxfExportDialog {

// The menu item's action: shows the save dialog on the document's window.
void open(Doc& doc);

// Asks the document's engine for the DXF files of the sheet shown or of every sheet; `done` gets the
// file entries or the error text, once, on the main thread, unless the document has gone.
void run(Doc& doc, bool every, bool bySubject, std::function<void(Doc&, DxfExport::Answer)> done);

}  // namespace DxfExportDialog
}  // namespace quova
