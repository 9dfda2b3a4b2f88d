#pragma once
// The Properties form leaves out empty rows unless their section shows them: the checks of which rows a
// kind of markup has turn them on in every section, and off again when they end.
#include <string>
#include <vector>

#include "core/foundation/Settings.hpp"
#include "core/inspector/InspectorSections.hpp"

namespace quova::test {

class EmptyRowsShown {
 public:
  EmptyRowsShown() {
    std::vector<std::string> ids;
    for (const auto& section : inspector::sections()) ids.push_back(section.id);
    Settings::setPropertiesShowEmpty(ids);
  }
  ~EmptyRowsShown() { Settings::setPropertiesShowEmpty({}); }
  EmptyRowsShown(const EmptyRowsShown&) = delete;
  EmptyRowsShown& operator=(const EmptyRowsShown&) = delete;
};

}  // namespace quova::test
