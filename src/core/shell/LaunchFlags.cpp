/*
 * Keeps the launch flags as constant tables and answers questions about them by exact text
 * comparison. One table gives the values a flag takes, the others group flags by the kind of run
 * they belong to, and a flag may stand in several. The functions known and knownFlags walk the
 * arity table, the same nine name lists and the three single flags of the header, so the two must
 * change together. unknownFlag puts a command line through known, and usage hands out the text
 * that helpText builds. The spans and pointers answered refer to static tables, so they stay valid
 * for the whole run.
 */
#include "core/shell/LaunchFlags.hpp"

#include <algorithm>
#include <array>

#include "core/shell/LaunchFlagHelp.hpp"

namespace quova::LaunchFlags {

namespace {
using S = ValueShape;

// Each entry reads: flag, required values, optional values, the shape an optional value must have,
// and whether a folder comes first. With {"--setxlsx", 1, 1, S::Word, true}, the arguments
// "--setxlsx Plans out.xlsx done" are the folder, the required value and an optional word. With
// {"--labels", 0, 1, Json}, "--labels plan.pdf" leaves plan.pdf a path, because it does not open a
// JSON object or array. An entry with 0 values takes no more than a plain switch does, but it
// still makes the flag known.
constexpr std::array kArities{
    // The launch sequence and the first-page hooks.
    FlagArity{"--sync-token", 2},
    FlagArity{"--screenshot", 1},
    FlagArity{"--batchslip", 1},
    FlagArity{"--exportflat", 1},
    FlagArity{"--importbtx", 1},
    FlagArity{"--importbpx", 1},
    FlagArity{"--slip", 1},
    FlagArity{"--labels", 0, 1, ValueShape::Json},
    FlagArity{"--pageops", 1},
    FlagArity{"--stamp", 1},
    FlagArity{"--stampstyle", 1},
    FlagArity{"--compare", 1},
    FlagArity{"--csv", 1},
    FlagArity{"--out", 1},
    FlagArity{"--printcompose", 1},
    FlagArity{"--printjob", 1},
    FlagArity{"--corpus", 1},
    FlagArity{"--search", 1},
    FlagArity{"--outline-set", 1},
    FlagArity{"--fillform", 1},
    FlagArity{"--autosavetest", 1},
    FlagArity{"--signature", 0, 1, S::Name},
    // The harnesses of the other subsystems.
    FlagArity{"--redact", 1},
    FlagArity{"--sequence", 1},
    FlagArity{"--count", 1},
    FlagArity{"--editops", 1},
    FlagArity{"--btx", 1},
    FlagArity{"--history", 1},
    FlagArity{"--links", 1},
    FlagArity{"--spaces", 1},
    FlagArity{"--pagejs", 1},
    FlagArity{"--export", 1},
    FlagArity{"--xlsx", 1},
    FlagArity{"--xlsx-sort", 1},
    FlagArity{"--xlsx-csv", 1},
    FlagArity{"--xlsx-summary", 1},
    FlagArity{"--xlsx-takeoff-csv", 1},
    FlagArity{"--dxf", 1},
    FlagArity{"--dxf-layers", 1},
    FlagArity{"--listview", 0, 1, S::Json},
    FlagArity{"--signature-vault", 0, 2, S::Name},
    FlagArity{"--ocr", 0, 1, S::Json},
    FlagArity{"--sign", 1},
    FlagArity{"--sign-keychain", 1},
    FlagArity{"--signed-answer", 1},
    FlagArity{"--comparesets", 1},
    FlagArity{"--cancel-after", 1},
    FlagArity{"--cancel-clouds-after", 1},
    FlagArity{"--dpi", 1},
    FlagArity{"--report", 0, 1, S::Name},
    FlagArity{"--overlay", 0, 1, S::Name},  // a spec file; alone after "--compare"
    FlagArity{"--combine", 0, 0, S::UntilFlag},
    FlagArity{"--reduce", 0, 0, S::UntilFlag},
    FlagArity{"--combine-options", 1},
    FlagArity{"--reduce-options", 1},
    FlagArity{"--headers-steps", 1},
    FlagArity{"--headers", 1},
    FlagArity{"--pdfa", 1},
    FlagArity{"--exportbax", 1},
    FlagArity{"--importbax", 1},
    FlagArity{"--exportbtx", 1},
    FlagArity{"--chest", 1},
    FlagArity{"--splitdoc", 1},
    FlagArity{"--sheetimages", 1},
    FlagArity{"--blankpage", 1},
    FlagArity{"--imagepages", 1},
    FlagArity{"--cropsheets", 1},
    FlagArity{"--resizesheets", 1},
    FlagArity{"--stampall", 1},
    FlagArity{"--steps", 1},
    FlagArity{"--imagepages-options", 1},
    FlagArity{"--profile-export", 1},
    FlagArity{"--profile-import", 1},
    FlagArity{"--profile-firm", 1},
    FlagArity{"--standards-dry", 1},
    FlagArity{"--standards-try", 1},
    FlagArity{"--profile-name", 1},
    FlagArity{"--firm", 1},
    FlagArity{"--groups", 1},
    FlagArity{"--bugreport-dry", 1},
    FlagArity{"--shortcuts-dry", 0, 1, S::Json},
    FlagArity{"--shortcuts-md", 0},
    FlagArity{"--shortcuts-catalog", 0},
    FlagArity{"--confirm", 0},
    // The set runs: the flag, the set folder, then the flag's own values.
    FlagArity{"--renamefiles", 0, 1, S::Any, true},
    FlagArity{"--setcsv", 1, 0, S::Any, true},
    FlagArity{"--setxlsx", 1, 1, S::Word, true},
    FlagArity{"--setgroups", 0, 1, S::Word, true},
    FlagArity{"--setsummary", 1, 0, S::Any, true},
    FlagArity{"--setstatus", 0, 1, S::Word, true},
    FlagArity{"--setindex", 0, 0, S::Any, true},
    FlagArity{"--setflatten", 1, 0, S::Any, true},
    FlagArity{"--setcompare", 1, 0, S::Any, true},
    FlagArity{"--setcolumns", 0, 0, S::Any, true},
    FlagArity{"--printset", 1, 1, S::Json, true},
    FlagArity{"--transmittal", 1, 0, S::Any, true},
    FlagArity{"--sheetindex", 0, 1, S::Json, true},
    FlagArity{"--detectrevisions", 0, 1, S::Json, true},
};

// The size is written out here and in the lists below, so it has to change with the names: one
// name too many does not compile, while one too few leaves an empty view at the end, which known
// would then match for an empty argument.
constexpr std::array<std::string_view, 47> kDeveloper{
    "--selftest",   "--bench",        "--screenshot", "--slip",      "--batchslip",    "--printtest",
    "--exportflat", "--autolink",     "--importbtx",  "--importbpx", "--textsel",      "--labels",
    "--outline",    "--pageops",      "--legend",     "--revcloud",  "--stamp",        "--compare",
    "--welcome",    "--fillform",     "--flattenform", "--readform", "--printcompose", "--printjob",
    "--corpus",     "--autosavetest", "--search",     "--signature", "--outline-set",  "--split",
    "--redact",     "--sequence",     "--count",      "--history",   "--pagejs",       "--xlsx",
    "--dxf",        "--listview",     "--ocr",        "--sign",      "--signatures",   "--sign-identities",
    "--compact",    "--sample-dry",   "--signature-vault", "--modeldelta", "--editops",
};

// Holds each flag of kUnattended and seven more, such as "--screenshot" and "--dxf".
// "--detectrevisions" is here as well although it is not in kDeveloper, so being in this list does
// not imply a developer run.
constexpr std::array<std::string_view, 30> kHardTimeout{
    "--selftest", "--bench",     "--screenshot", "--slip",        "--batchslip", "--printtest", "--exportflat",
    "--autolink", "--importbtx", "--importbpx",  "--textsel",     "--labels",    "--outline",   "--pageops",
    "--legend",   "--revcloud",  "--stamp",      "--compare",     "--fillform",  "--flattenform",
    "--readform", "--printcompose", "--printjob", "--autosavetest", "--search",  "--signature",
    "--outline-set", "--detectrevisions", "--editops", "--dxf",
};

// Neither known nor knownFlags reads this list. Its five flags are accepted because each also
// stands in another table, for example "--modeldelta" in kDeveloper, and a flag added here needs
// such a second place too.
constexpr std::array<std::string_view, 5> kRealFileRuns{
    "--axdump", "--modeldelta", "--leakcheck", "--benchfull", "--detectrevisions",
};

// A narrower choice than kHardTimeout: "--screenshot", "--batchslip" and "--search", for instance,
// have the timeout but are not listed here.
constexpr std::array<std::string_view, 23> kUnattended{
    "--bench",      "--selftest",  "--slip",       "--printtest", "--exportflat", "--autolink",
    "--importbtx",  "--textsel",   "--labels",     "--outline",   "--pageops",    "--legend",
    "--revcloud",   "--stamp",     "--compare",    "--fillform",  "--flattenform", "--readform",
    "--printcompose", "--printjob", "--autosavetest", "--signature", "--outline-set",
};

// "--importbtx" is not part of this family; it stands in the developer, timeout and unattended
// lists instead.
constexpr std::array<std::string_view, 3> kExchange{"--exportbax", "--importbax", "--exportbtx"};
// These are exactly the flags whose kArities entry has leadingPath set. Keep the two in step,
// since that field is what marks the argument after the flag as the set's folder.
constexpr std::array<std::string_view, 14> kSet{
    "--renamefiles", "--setcsv",     "--setxlsx",    "--setgroups", "--setsummary",
    "--setstatus",   "--setindex",   "--setflatten", "--setcompare", "--setcolumns",
    "--printset",    "--transmittal", "--sheetindex", "--detectrevisions",
};
// Flags that only carry settings, such as "--combine-options" and "--headers-steps", are left out;
// their arity entry alone is enough for known to accept them.
constexpr std::array<std::string_view, 4> kDocTools{"--combine", "--reduce", "--headers", "--pdfa"};
constexpr std::array<std::string_view, 7> kPageTools{
    "--splitdoc", "--sheetimages", "--blankpage", "--imagepages", "--cropsheets", "--resizesheets", "--stampall",
};
// "--profile-name" takes a value but is no member; it is accepted through its arity entry.
constexpr std::array<std::string_view, 4> kProfiles{
    "--profile-export", "--profile-import", "--profile-firm", "--standards-dry",
};
// Switches read by the runs above and the engine's set-up that no other list names.
constexpr std::array<std::string_view, 36> kOtherSwitches{
    "--help",         "--benchfull",        "--bugreport-dry",   "--comparesets", "--columns",      "--flatten",
    "--measure",      "--no-chunked-load",  "--no-model-deltas", "--headers",      "--links",
    "--welcome",      "--sample-dry",       "--signature-vault", "--compact",     "--sign-identities", "--split",
    "--xlsx-sheets",  "--dxf-all",          "--dxf-probe",
    "--selection",
    "--sync-shell-test",
    "--presence-log",
    "--reuse-window", "--leakcheck",
    "--sheetops-stale",
    "--include-signatures", "--merge",
    "--marks-only", "--meta", "--files", "--replace",
    "--axdump",
    "--horizontal",
    "--undo",
    "--summary",
};

}  // namespace

// The comparison is on the whole text, so "--labels" is known and "--labels=x" is not. arity
// answers a pointer, and a non-null one already settles the question for flags that take values.
// The helper is generic because the lists are arrays of different sizes and so of different types.
bool known(std::string_view flag) {
  auto in = [flag](auto list) { return std::find(list.begin(), list.end(), flag) != list.end(); };
  return arity(flag) || in(kDeveloper) || in(kHardTimeout) || in(kUnattended) || in(kExchange) || in(kSet) ||
         in(kDocTools) || in(kPageTools) || in(kProfiles) || in(kOtherSwitches) || flag == bugReportFlag ||
         flag == compareSetsFlag || flag == benchFullFlag;
}

// Gathers the flags in table order, arities first, and keeps the first occurrence of a name:
// "--screenshot" comes from kArities and is skipped when kDeveloper and kHardTimeout bring it
// again. The views point at string literals, so they outlive the vector.
std::vector<std::string_view> knownFlags() {
  std::vector<std::string_view> out;
  auto add = [&out](std::string_view f) {
    if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  };
  for (const auto& a : kArities) add(a.flag);
  // Turning the arrays into spans gives them one common type, which the braced list needs because
  // their sizes differ.
  for (auto list : {std::span<const std::string_view>(kDeveloper), std::span<const std::string_view>(kHardTimeout),
                    std::span<const std::string_view>(kUnattended), std::span<const std::string_view>(kExchange),
                    std::span<const std::string_view>(kSet), std::span<const std::string_view>(kDocTools),
                    std::span<const std::string_view>(kPageTools), std::span<const std::string_view>(kProfiles),
                    std::span<const std::string_view>(kOtherSwitches)})
    for (auto f : list) add(f);
  for (auto f : {bugReportFlag, compareSetsFlag, benchFullFlag}) add(f);
  return out;
}

// helpText returns a string by value, so a view of its result would dangle. The static keeps one
// copy, built on the first call, and later calls answer a view of that same text.
std::string_view usage() {
  static const std::string text = helpText();
  return text;
}

// Looks at each argument by itself, without regard to its place: a flag's value that begins with
// "--" is checked like a flag. A lone "--" is reported, because no table holds it, while "-x" and
// paths are passed over. The answer is a copy, independent of args.
std::optional<std::string> unknownFlag(std::span<const std::string> args) {
  for (const auto& a : args)
    if (a.starts_with("--") && !known(a)) return a;
  return std::nullopt;
}

std::span<const FlagArity> arities() { return kArities; }

// Null means that the flag has no entry, which is the case for a plain switch as well as for an
// unknown flag; known tells these apart. Should a flag ever be listed twice, the first entry
// counts.
const FlagArity* arity(std::string_view flag) {
  auto it = std::find_if(kArities.begin(), kArities.end(), [&](const FlagArity& a) { return a.flag == flag; });
  return it == kArities.end() ? nullptr : &*it;
}

// This and the accessors below answer views of the lists in the order they are written, so moving
// a name changes what a caller that goes by order sees.
std::span<const std::string_view> developerFlags() { return kDeveloper; }
std::span<const std::string_view> hardTimeoutFlags() { return kHardTimeout; }
std::span<const std::string_view> realFileRunFlags() { return kRealFileRuns; }
std::span<const std::string_view> unattendedFlags() { return kUnattended; }
std::span<const std::string_view> exchangeFlags() { return kExchange; }
std::span<const std::string_view> setFlags() { return kSet; }
std::span<const std::string_view> docToolsFlags() { return kDocTools; }
std::span<const std::string_view> pageToolsFlags() { return kPageTools; }
std::span<const std::string_view> profileFlags() { return kProfiles; }

}  // namespace quova::LaunchFlags
