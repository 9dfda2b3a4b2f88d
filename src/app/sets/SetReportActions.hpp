#pragma once
// File ▸ Set's exports on a document window: the set summary and the transmittal through a save panel
// in the set folder's parent, and the Markups List's CSV, Excel and take-off exports over the whole set.
#include "core/shell/CommandTarget.hpp"

namespace quova {
class Doc;
}

namespace quova::SetReportActions {

// Nothing without a set folder.
void run(Doc& doc, SetExport kind);

}  // namespace quova::SetReportActions
