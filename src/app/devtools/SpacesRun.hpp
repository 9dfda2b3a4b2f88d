#pragma once
// The spaces developer run ("--spaces OUT.csv", with "--out" to make): without "--out" it prints the
// opened document's spaces ({page, name, points}) and the markups that lie in one ({subject, space}).
// With "--out" it makes a space "Kitchen" on sheet 1, a rectangle inside it, one outside, and an ellipse
// that it moves in, saves the document (a copy, in tests), and prints whether the space was made and
// the space each markup took; it then reads the model again, sorts the Markups List by space and
// writes the list as CSV to OUT.csv ("[spaces] csv OUT.csv"). Lines go to standard error as
// "[spaces] <JSON>" (with " error <text>" when the script failed). The run ends with status 0, or 1
// when the script or the CSV failed. It runs after the links run, which leaves it the launch when
// "--links" is missing or last. With QUOVA_SPACES_ROOMS set it instead finds the rooms of every sheet and
// prints "[spaces] rooms {"rooms", "sheets", "ms" (the search alone, timed in the page), "names"}".
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace SpacesRun {

// False, doing nothing, unless "--spaces" was given with its path; else starts the run.
bool run(Doc& doc);

}  // namespace SpacesRun
}  // namespace quova
