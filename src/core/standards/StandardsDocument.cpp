/*
 * Plans what one document needs to follow a standard, then words the outcome for the user.
 * planDocument builds the plan from column and page records, documentAnswers reads the engine's
 * reply against that plan, and documentSentence needs both to tell what was done from what was
 * refused. Nothing is sent and no state is kept here, so the caller must pass the same plan to the
 * last two steps.
 */
#include "core/standards/StandardsDocument.hpp"

#include <algorithm>
#include <set>

#include "core/profiles/ProfileFile.hpp"
#include "core/standards/MeasureFormat.hpp"

namespace quova::Standards {

namespace {

// An engine's error inside the sentence: without its closing full stop.
std::string stdDocReason(std::string reason) {
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

std::string stdDocCount(std::size_t n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

}  // namespace

DocumentPlan planDocument(const std::vector<Json>& columnDefs, const std::vector<Json>& pages, const Json& standard,
                          const std::vector<Json>& profileColumns) {
  DocumentPlan plan;
  auto merged = ProfileFile::mergedColumns(columnDefs, profileColumns);
  // Only growth counts. With 3 document columns and a merged list of 5, columnsAdded is 2 and all
  // 5 are sent; at equal size columns stays unset and no columns call is planned.
  if (merged.size() > columnDefs.size()) {
    plan.columnsAdded = merged.size() - columnDefs.size();
    plan.columns = Json(std::move(merged));
  }
  if (auto scale = defaultScale(standard)) {
    plan.scale = formatted(*scale, standard);
    plan.scaleName = json::str(*scale, "name").value_or("the default scale");
    // A page record without "scaleSet" doesn't compare equal to false, so such a sheet is left out
    // of the plan.
    for (std::size_t i = 0; i < pages.size(); ++i)
      if (json::boolean(pages[i], "scaleSet") == false) plan.sheets.push_back(i);
  }
  return plan;
}

DocumentAnswers documentAnswers(const DocumentPlan& plan, const std::optional<Json>& value,
                                const std::optional<std::string>& error) {
  DocumentAnswers answers;
  if (error || !value || !value->is_object()) {
    // The script itself failed: nothing it sent can be counted as done.
    const std::string why = error.value_or("The drawing didn't answer.");
    if (plan.columns) answers.columnsError = why;
    for (auto index : plan.sheets) answers.sheetErrors.emplace_back(index, why);
    return answers;
  }
  if (plan.columns)
    if (const Json* failed = json::member(*value, "columnsError"); failed && !failed->is_null())
      answers.columnsError = failed->is_string() ? failed->get<std::string>() : std::string("The columns were refused.");
  // Erasing from this set as errors are read filters strangers and repeats. With sheets 0 and 2
  // planned, [[2, "a"], [2, "b"], [5, "c"]] leaves one error: sheet 2 with "a".
  std::set<std::size_t> planned(plan.sheets.begin(), plan.sheets.end());
  if (const Json* failed = json::array(*value, "sheetErrors"))
    for (const auto& pair : *failed) {
      if (!pair.is_array() || pair.size() != 2 || !pair[1].is_string()) continue;
      auto index = json::asInteger(pair[0]);
      // Only a sheet the plan sent can fail, and only once.
      if (!index || *index < 0 || !planned.erase(static_cast<std::size_t>(*index))) continue;
      answers.sheetErrors.emplace_back(static_cast<std::size_t>(*index), pair[1].get<std::string>());
    }
  return answers;
}

std::string documentSentence(const DocumentPlan& plan, const DocumentAnswers& answers) {
  std::vector<std::string> parts;
  if (plan.columnsAdded && !answers.columnsError)
    parts.push_back(stdDocCount(plan.columnsAdded, "custom column") + " added");
  // The cap keeps the unsigned subtraction below from wrapping if the answers hold more errors
  // than the plan has sheets.
  const std::size_t failedSheets = std::min(answers.sheetErrors.size(), plan.sheets.size());
  if (const std::size_t done = plan.sheets.size() - failedSheets)
    parts.push_back(stdDocCount(done, "sheet") + " without a scale set to " + plan.scaleName);
  if (plan.columnsAdded && answers.columnsError)
    parts.push_back("couldn't add " + stdDocCount(plan.columnsAdded, "custom column") + ": " + stdDocReason(*answers.columnsError));
  if (failedSheets)
    parts.push_back("couldn't set the scale of " + stdDocCount(failedSheets, "sheet") + " (the first is sheet " +
                    std::to_string(answers.sheetErrors.front().first + 1) + "): " + stdDocReason(answers.sheetErrors.front().second));
  if (parts.empty()) return "The document already follows the standard.";
  std::string sentence;
  for (std::size_t i = 0; i < parts.size(); ++i) sentence += (i ? "; " : "") + parts[i];
  // A part that starts with a count is left as it is; a refusal that comes first turns from
  // "couldn't" into "Couldn't".
  if (sentence.front() >= 'a' && sentence.front() <= 'z') sentence.front() = static_cast<char>(sentence.front() - 'a' + 'A');
  if (sentence.back() != '.') sentence += '.';
  return sentence;
}

}  // namespace quova::Standards
