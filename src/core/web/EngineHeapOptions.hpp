#pragma once
// How the JavaScript heaps of the engine's web processes grow between collections. JavaScriptCore lets
// a heap grow by a factor it takes from the machine's memory: on a machine of 16 GB or more, a heap
// that is small against that memory grows to four times what it holds alive before it is collected.
// The engine's page and each of its workers (the drawing's, the text's) is a heap of its own, and a
// page that holds a drawing's file for hours then keeps several times its live objects in garbage.
// JavaScriptCore reads its options from JSC_<option> variables as a process starts; the engine's web
// processes start with these, and nothing else the application starts sees them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quova::EngineHeapOptions {

struct Variable {
  std::string name;
  std::string value;
  bool operator==(const Variable&) const = default;
};

// The variables to give the engine's web processes, given the user's environment (`isSet` tells whether
// it sets a variable, to any value, empty included). A variable the user sets stands and is not given.
std::vector<Variable> forWebProcesses(const std::function<bool(std::string_view)>& isSet);

}  // namespace quova::EngineHeapOptions
