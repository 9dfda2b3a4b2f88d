#pragma once
// The revision-cloud check of a developer run ("--revcloud"): without "--out" it reports the clouds'
// tags, the schedule and the live table the document holds, and the application ends; with "--out" it
// places two clouds, tags the first, adds and edits a revision, inserts the live table, saves, and
// reports what it drew (the save then ends the run).
#include <string>

namespace quova {

class Doc;

namespace RevisionCloudRun {

void run(Doc& doc);

// The check's script, with the argument "draw".
extern const char* const kScript;

}  // namespace RevisionCloudRun
}  // namespace quova
