#pragma once
// How the panes act on markups through the engine: property edits sent back as whole records with
// `applyEdits`, totals of several groups in one evaluation, and bringing markups into view.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/commands/CommandDocument.hpp"
#include "core/foundation/Json.hpp"

namespace quova::MarkupEdits {

// The texts the engine adds for display, removed before a record goes back to it.
const std::vector<std::string>& displayKeys();

// A mirror record made ready to send back: display texts removed, the geometry in object form.
Json sendable(const Json& record);

// Edits the markups with these ids, in order, by `change` on a copy of each record, and sends all the
// copies in one `applyEdits` call. Ids without a record are skipped. When the firm standard refuses
// one edit nothing at all is sent, and the user is told why.
using Change = std::function<void(Json& record)>;
void edit(CommandDocument& doc, const std::vector<std::string>& ids, const Change& change);
// The same over the selection, in selection order.
void editSelection(CommandDocument& doc, const Change& change);

// The totals of each batch of ids, one array of rows per batch. `done` is called exactly once: at
// once when there is nothing to ask, else when the engine answers; every failure gives one empty array
// per batch.
using Batches = std::vector<std::vector<std::string>>;
using TotalsDone = std::function<void(Json answer)>;
void totals(CommandDocument& doc, const Batches& batches, TotalsDone done);
// The script that asks for the totals of all batches.
std::string totalsScript(const Batches& batches);
// The answer when it is an array of arrays of dictionaries with one entry per batch, else the fallback.
Json totalsAnswer(const std::optional<std::string>& text, std::size_t batches);

// Reveals markups, going to their sheet first when it is not the current one.
void showAndSelect(CommandDocument& doc, std::int64_t page, const std::vector<std::string>& ids);

}  // namespace quova::MarkupEdits
