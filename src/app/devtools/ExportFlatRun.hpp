#pragma once
// The export run of a developer launch ("--exportflat <out>", with "--summary"): once the document's
// model is read, about 3 s after the step, a cloud is added to its first sheet and the flattened copy
// (or the markups summary) is written to <out>. The application ends with status 0 once the export is
// written, 1 when it failed or was not written within 20 s.
#include <memory>
#include <string>

namespace quova {

class AppDelegate;
class Doc;

namespace ExportFlatRun {

void start(AppDelegate& app, const std::shared_ptr<Doc>& doc, const std::string& out, double delaySeconds);

}  // namespace ExportFlatRun
}  // namespace quova
