#pragma once
// What the split view's developer run ("--split", app/devtools/SplitRun) makes of the panes' answers:
// the values it carries from one step to the next, the parts of its report built from more than one
// answer, and the verdict it prints after the report. An answer that is missing (its script failed) is
// JSON null; the report then holds null in its place, and the verdict names the checks it leaves open.
//
// Pure functions.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::SplitRunReport {

// The markups the run draws and edits are known by these subjects and texts.
inline constexpr std::string_view kSplitEditedText = "edited in pane 1";
// The numbering sequence the first pane starts: its labels are the prefix and two digits.
inline constexpr std::string_view kSplitSequencePrefix = "D-";
// What the first pane puts on the sheet and the second pane changes in the sheet-data check.
inline constexpr std::string_view kSplitScaleName = "1:50";
inline constexpr std::string_view kSplitWord = "SPLITWORD";
inline constexpr std::string_view kSplitSpaceName = "Split Room";
// The address of the link that arrives by sync, and the name of the test standard sent to the window.
inline constexpr std::string_view kSplitSyncURL = "https://example.com/rfi/42";
inline constexpr std::string_view kSplitStandardName = "Split Std";

// The rectangle the second pane moves the first pane's link to.
Json movedLinkRect();

// The sequence number under which the first pane is handed a relayed edit again: the second pane's
// "sent" when it is an integer, else 1.
long long replaySequence(const Json& sent);

// "sync": the two panes' views compared. A view that is not an object counts as an empty one; a member
// that is missing or not a number takes its default (zoom 0 in the first pane and −1 in the second, the
// centre 0 in the first and 1e9 in the second, width and height 1).
Json viewComparison(const Json& first, const Json& second);

// Whether the compared views agree: the zooms within 1 %, the centres within 5 % of the first pane's
// width and height (the panes' sizes differ by a few pixels).
bool viewsAgree(const Json& comparison);

// A member of an answer; null when the answer is no object or lacks it.
Json memberOf(const Json& answer, std::string_view key);

// Copies every member of `answer` into `report` (a member already there is replaced); nothing when the
// answer is no object.
void absorb(Json& report, const Json& answer);

// A sheet as the shell's page records name it: its label, else its 1-based number; null when `index` is
// no integer naming a record.
Json sheetOf(const std::vector<Json>& pages, const Json& index);
// Every sheet's name in page order.
Json sheetOrder(const std::vector<Json>& pages);

// "syncIn": the link's address as the second pane saw it after it arrived, and whether it had gone from
// the second pane after it was taken away again (false unless that answer is a boolean).
Json syncInReport(const Json& url2, const Json& stillThere);

// "pane2Save": the second pane's answer to its save, or its refusal {"refused": true, "error": message}.
Json pane2Save(const std::optional<Json>& answer, const std::optional<std::string>& error);

// What the report shows to have failed, one phrase each; empty when every check held: the markup
// mirrored both ways, a repeated relay dropped, the zoom and the pan followed, the same sheet shown, the second pane
// held read-only while its sheets reload and in step again after, the sequence shared both ways, the
// sheets' links, scales, words, spaces, scale regions and measurements shared both ways and cleared
// from both, links arriving and going by sync, the standard reaching both panes, the second pane's
// save refused and the document saved.
std::vector<std::string> failures(const Json& report);
// "[split] pass", or "[split] failed: <phrase>; …".
std::string verdictLine(const std::vector<std::string>& failed);

}  // namespace quova::SplitRunReport
