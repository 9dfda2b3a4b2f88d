#pragma once
// The page tools' dialogs opened for a picture: a capture aid names one ("splitdoc", "blankpage", "crop",
// "resize", "sheetimages", "stampall", "stampallsel", "croprect", "cropescape", "imagepages") and the
// dialog opens on the document's window in a prepared state: at once, once the engine has handed over
// the sheets' frames, after a moment for the stamp library (for "stampallsel" with the library's first
// stamp placed on the current sheet), as the crop tool's drawn rectangle reopens it, or (for
// "cropescape") in millimetres, handing over to Draw on Sheet and coming back when Escape is pressed.
// "imagepages" offers the pictures test/sheets/ip_scan.jpg, ip_alpha.png and ip_tiny.png of the working
// directory that exist.
//
// Main thread.
#include <string_view>

namespace quova {

class Doc;

namespace PageToolsCapture {

// Opens the dialog named `name` (its opening may follow later) and answers true; false, opening nothing,
// for a name it does not know.
bool showForCapture(Doc& doc, std::string_view name);

}  // namespace PageToolsCapture
}  // namespace quova
