#pragma once
// The Markups List's capture aid: with "--screenshot" and QUOVA_SCREENSHOT_DIALOG=markupsloading the
// list pane is shown and, once the document's markups are all listed, put in its loading state
// (3,000 of 12,000) for the capture, with the loading audit's "[dialog-ax]" footer line and the dialog audit of the pane. Other dialog ids
// are other aids' business.
//
// Main thread; the aid holds the document weakly.

namespace quova {

class Doc;

namespace ListCaptureAid {

void start(Doc& doc);

}  // namespace ListCaptureAid
}  // namespace quova
