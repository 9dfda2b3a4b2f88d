// The engine's answer to applying a firm standard to a document: whatever the text, the sentence is one
// sentence ending in a full stop, and it never counts more sheets as done or refused than were sent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/standards/StandardsDocument.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Standards::DocumentPlan plan;
  plan.columns = Json::array({Json{{"key", "cost"}, {"name", "Cost"}}});
  plan.columnsAdded = 1;
  plan.sheets = {0, 2, 5};
  plan.scaleName = "1:50";
  const auto value = json::parse(text);
  const auto answers = Standards::documentAnswers(plan, value, std::nullopt);
  if (answers.sheetErrors.size() > plan.sheets.size()) std::abort();
  const std::string sentence = Standards::documentSentence(plan, answers);
  if (sentence.empty() || sentence.back() != '.') std::abort();
  const auto failed = Standards::documentAnswers(plan, value, text);
  if (failed.sheetErrors.size() != plan.sheets.size() || !failed.columnsError) std::abort();
  return 0;
}
