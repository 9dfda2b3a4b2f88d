#pragma once
// The list views self-test ("--listview [JSON]"): once the document's markups are all listed, it
// drives the Markups List through its arrangement, the Views menu's save, the stored views, the
// built-ins and a profile file and back, and prints "[listview] saved|changed|applied|result {…}";
// given '{"filter": {…}}' it checks the row filter instead and prints "[listview] filter {…}". The
// run empties the stored views, so it refuses unless QUOVA_DEFAULTS_SUITE names a suite of its own.
// The application quits 0.3 s after the last line, with status 0 whatever the findings.
//
// Main thread; the run holds the document weakly.
#include <functional>
#include <memory>
#include <string>

namespace quova {

class Doc;

namespace ListViewsCheck {

// Runs `work` once the document's model has been read in full and the list holds it; after 20 s
// without that, prints "[tag] no model" and ends the application with status 1.
void whenListed(std::weak_ptr<Doc> weak, std::function<void(Doc&)> work, const std::string& tag, int attempt = 0);

// False, doing nothing, unless "--listview" was given; else starts the run on this document.
bool run(Doc& doc);

}  // namespace ListViewsCheck
}  // namespace quova
