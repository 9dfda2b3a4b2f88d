#pragma once
// The Insert Legend sheet of a document window: title, grouping, scope and columns, filled from the
// options of the last insert or a firm template, then "window.quova.insertLegend(<options>)". A window
// without a file gets no sheet. Also the legend screenshot aid (QUOVA_SCREENSHOT_LEGEND).
//
// Main thread; the sheet holds its document weakly.
namespace quova {

class Doc;
class ListAlert;

namespace LegendSheet {

void show(Doc& doc);
// The sheet shown now, if any (for tests).
ListAlert* current();
// With QUOVA_SCREENSHOT_LEGEND in a "--screenshot" run: the sheet 2.5 s later.
void screenshotAid(Doc& doc);

}  // namespace LegendSheet
}  // namespace quova
