// A split plan's answer from the engine (its names come from the drawing's bookmarks and sheet names),
// the sheet pictures' plan, and the page tools' papers and frames: the plan is read against a folder,
// every row the dialog refuses is a row of the plan, and each file either run would write stays inside
// the folder; pictures whose names pass are never two of one name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "core/pagetools/PageTools.hpp"
#include "core/pagetools/SheetImages.hpp"
#include "core/pagetools/SplitPlan.hpp"
#include "core/document/DocumentRequest.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<PageTools::Paper> papers;
  const auto frames = PageTools::readPrepared(Json::array({text, text}), papers);
  const std::filesystem::path folder = "/fuzz/out";
  SplitPlan::Place place{folder, folder / "Doc.pdf", 3, [](const std::filesystem::path& p) { return p.filename() == "a.pdf"; }};
  const auto view = SplitPlan::readPlan(Json(text), std::nullopt, place);
  for (auto row : view.refused)
    if (row >= view.files.size()) std::abort();
  if (view.splitEnabled && (view.error || !view.refused.empty())) std::abort();
  for (const auto& f : view.files) (void)SplitPlan::sheetsText(f);
  auto entries = SplitPlan::runEntries(view.files, folder, [&](const std::filesystem::path& target) {
    if (target.parent_path() != folder) std::abort();
    return std::string("quova-doc://doc/x");
  });
  if (view.splitEnabled && !entries) std::abort();
  for (const auto& file : SplitPlan::written(view.files, folder))
    if (file.parent_path() != folder) std::abort();
  const auto pictures = SheetImages::readPlan(Json(text));
  const auto names = SheetImages::names(pictures);
  (void)SheetImages::namesLine(names, 0, pictures.size(), frames, 600, "en_US");
  const bool refused = SheetImages::refusal(names).has_value();
  auto run = SheetImages::runEntries(pictures, folder, [&](const std::filesystem::path& in, const std::string& name) {
    auto target = DocumentRequest::inFolder(in, name);
    if (target && target->parent_path() != folder) std::abort();
    return target ? std::optional<std::string>("quova-doc://doc/x") : std::nullopt;
  });
  if (!refused && !run && !names.empty() && names.size() == pictures.size()) std::abort();
  if (!refused) {
    std::set<std::string> seen(names.begin(), names.end());
    if (seen.size() != names.size()) std::abort();
  }
  return 0;
}
