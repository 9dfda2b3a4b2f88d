#pragma once
// The capture aid of the Properties form's sections: with QUOVA_SCREENSHOT_PROPERTIES set to a section's
// id or title (any case), the first document window's form scrolls that section into view 3.4 s after
// the document's model is read, so that a "--screenshot" capture shows it; a name that fits no section writes
// "[properties] no section <name in lower case>".
//
// Main thread; holds the document weakly; acts once per process.
namespace quova {

class Doc;

namespace PropertiesCapture {

// Nothing unless the variable is set, and nothing after the first window.
void start(Doc& doc);

}  // namespace PropertiesCapture
}  // namespace quova
