#pragma once
// The capture aid of the Custom Columns editor: with QUOVA_SCREENSHOT_COLUMNS=n in a "--screenshot OUT"
// run, the editor opens with column n (from 1) selected once the document's markups are listed, and
// its sheet is captured to OUT with "-columns.png" in place of ".png" ("[screenshot] PATH WxH").
//
// Main thread; holds the document weakly.
namespace quova {

class Doc;

namespace ColumnsCapture {

// Nothing unless the variable and the flag are both given.
void start(Doc& doc);

}  // namespace ColumnsCapture
}  // namespace quova
