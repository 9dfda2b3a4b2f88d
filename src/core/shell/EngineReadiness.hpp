#pragma once
// Which commands of the command table wait for the drawing engine: an entry that makes an engine call no
// engine module builds yet cannot act, so its item stays disabled however its validation answers. Both
// lists are made by the build from the command table and the engine's own contract
// (engine/tools/commandCalls.mjs), so they follow the engine as its calls land.
#include <string_view>
#include <vector>

namespace quova::EngineReadiness {

struct Waiting {
  std::string_view command;  // the command's id
  std::string_view calls;    // the engine calls it waits for, ", " between them
};

// Every command that waits, in the command table's order.
const std::vector<Waiting>& waitingCommands();
// Whether this command waits for an engine call.
bool waits(std::string_view command);
// Whether the engine builds this call ("zoomBy", "compare.open").
bool built(std::string_view call);
// Whether the engine's stage draws with this tool ("rect"); a tool it cannot draw with is not offered.
bool toolBuilt(std::string_view tool);

}  // namespace quova::EngineReadiness
