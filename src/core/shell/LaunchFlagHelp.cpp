/*
 * Holds the text of the command line's help: a constant table with a row per flag, and the code
 * that lays it out. help() hands out the table itself, while helpText() walks it from top to
 * bottom and builds one string of usage lines, headings and aligned descriptions. The order of the
 * rows is therefore the order of the output. The two functions share no changing state, so they
 * can be called in any order, and nothing here reads the launch arguments.
 */
#include "core/shell/LaunchFlagHelp.hpp"

#include <array>

namespace quova::LaunchFlags {

namespace {

// The section names serve twice: they are printed as headings, with a colon added by helpText(),
// and they mark the rows that belong together. They are compared by their characters, so two
// neighbouring sections given the same text would merge under one heading. The order of these
// constants has no effect on the output; a section's place comes from where its rows stand in
// kFlagHelp.
constexpr std::string_view kHelpStart = "Start";
// FILE is the path the runs act on. It stands in the heading so that rows need not repeat it:
// --legend has an empty values text although it reports on a drawing.
constexpr std::string_view kHelpDrawing = "Runs on one drawing (FILE)";
constexpr std::string_view kHelpScripts = "Scripts and checks in the drawing's page";
// SET in these rows is the folder typed after the flag. The values text shows it where it is
// typed, although LaunchArgs keeps a set run's folder as a path, so a row can show more words than
// the flag has values.
constexpr std::string_view kHelpSets = "Runs on a set (a folder of drawings)";
// A flag has one row even when other sections use it: --combine and --splitdoc here write into
// --out, which is described under the drawing section, and --report, listed with the sets, also
// serves --reduce.
constexpr std::string_view kHelpTools = "Document and page tools";
constexpr std::string_view kHelpExchange = "Markups, tools and lists exchanged";
constexpr std::string_view kHelpSigning = "Signatures and forms";
constexpr std::string_view kHelpProfiles = "Profiles and firm standards";
constexpr std::string_view kHelpHarness = "Harnesses, captures and checks";

// Each row gives section, flag, values text and description, in that order. The values text is a
// notation for the reader: capitals stand for what is supplied, lower-case words such as undo are
// typed as they are, brackets mean optional, a bar separates choices and dots mean more may
// follow. Brackets can nest: in "[store [NAME]]" a name comes only after store. Nothing in this
// file parses the notation, and LaunchArgs takes a flag's count and shape from LaunchFlags::arity,
// so a change to a row alters the help and not how arguments are read.
constexpr std::array kFlagHelp = {
    FlagHelp{kHelpStart, "--help", "", "print this text and exit"},
    FlagHelp{kHelpStart, "--welcome", "", "show the welcome window (with --screenshot, capture it)"},
    FlagHelp{kHelpStart, "--sample-dry", "", "print what installing the sample set would copy, and exit"},
    FlagHelp{kHelpStart, "--sync-token", "SERVER -", "keep a sync server's token, read from standard input, in the keyring"},
    FlagHelp{kHelpStart, "--presence-log", "FILE", "print the sync peers' presence as [presence] lines"},
    FlagHelp{kHelpStart, "--sync-shell-test", "", "let the drawing's page link and unlink its sync record (tests)"},
    FlagHelp{kHelpStart, "--no-model-deltas", "", "read the whole markup model after every change"},
    FlagHelp{kHelpStart, "--no-chunked-load", "", "read a drawing's markups in one piece"},

    FlagHelp{kHelpDrawing, "--outline", "", "print the document's bookmarks as [outline] <JSON> and exit"},
    FlagHelp{kHelpDrawing, "--outline-set", "JSON", "set the bookmarks, save and quit"},
    FlagHelp{kHelpDrawing, "--labels", "[JSON]", "rename sheets through the engine, save, and exit"},
    FlagHelp{kHelpDrawing, "--pageops", "STEPS", "rotate, delete and move sheets, undo and redo, write"},
    FlagHelp{kHelpDrawing, "--sheetops-stale", "", "answer the sheet operations' stale-sheet question (tests)"},
    FlagHelp{kHelpDrawing, "--legend", "", "report the drawing's legend"},
    FlagHelp{kHelpDrawing, "--revcloud", "", "place a revision cloud and report it"},
    FlagHelp{kHelpDrawing, "--stamp", "NAME", "place the stamp library's stamp of that name, save"},
    FlagHelp{kHelpDrawing, "--stampstyle", "JSON", "the style of the --stamp placed"},
    FlagHelp{kHelpDrawing, "--compare", "OLDER.pdf", "compare every sheet with the other issue, print [compare] <JSON>"},
    FlagHelp{kHelpDrawing, "--overlay", "[SPEC.json]", "run one Overlay Pages run (with --compare: probe its view)"},
    FlagHelp{kHelpDrawing, "--slip", "NEWER.pdf", "slip-sheet the newer issue's matching sheets into the copy, save"},
    FlagHelp{kHelpDrawing, "--autolink", "", "link the sheet references of the copy, save"},
    FlagHelp{kHelpDrawing, "--textsel", "", "select, copy and highlight a text run, print [textsel]"},
    FlagHelp{kHelpDrawing, "--exportflat", "OUT.pdf", "write a flattened copy"},
    FlagHelp{kHelpDrawing, "--summary", "", "with --exportflat, also write the markups summary"},
    FlagHelp{kHelpDrawing, "--importbtx", "TOOLS.btx", "import a Revu tool set into the Tool Chest"},
    FlagHelp{kHelpDrawing, "--redact", "MARKS", "place and apply redaction marks, print [redact] <JSON>"},
    FlagHelp{kHelpDrawing, "--marks-only", "", "with --redact, only save the marks"},
    FlagHelp{kHelpDrawing, "--meta", "", "with --redact, also remove the metadata"},
    FlagHelp{kHelpDrawing, "--files", "", "with --redact, also remove attached files"},
    FlagHelp{kHelpDrawing, "--replace", "", "with --redact, write over FILE"},
    FlagHelp{kHelpDrawing, "--search", "STEPS", "run the find pane's steps, one [search] line each"},
    FlagHelp{kHelpDrawing, "--ocr", "[JSON]", "read the sheets without text and run the check script, print [ocr]"},
    FlagHelp{kHelpDrawing, "--split", "", "run the split view's checks on a copy, print [split] pass|failed"},
    FlagHelp{kHelpDrawing, "--horizontal", "", "with --split, split the panes one above the other"},
    FlagHelp{kHelpDrawing, "--links", "SCRIPT", "run the links' checks"},
    FlagHelp{kHelpDrawing, "--spaces", "OUT.csv", "make a space, write the Markups List sorted by space"},
    FlagHelp{kHelpDrawing, "--detectrevisions", "[SPEC]", "detect and apply the title blocks' revision tables"},
    FlagHelp{kHelpDrawing, "--sheetindex", "[JSON]", "read and apply the cover's sheet index"},
    FlagHelp{kHelpDrawing, "--compact", "", "write a file grown by appended saves whole"},
    FlagHelp{kHelpDrawing, "--pdfa", "OUT.pdf", "check and write a PDF/A-2b copy, as Export PDF/A-2b Copy\u2026 does"},
    FlagHelp{kHelpDrawing, "--out", "PATH", "where a run saves or writes (the copy, a folder, a report)"},

    FlagHelp{kHelpScripts, "--selftest", "", "run the engine's self-test on the copy, save it and end"},
    FlagHelp{kHelpScripts, "--flatten", "", "with --selftest or --signature, flatten too"},
    FlagHelp{kHelpScripts, "--columns", "", "with --selftest, check the list's columns"},
    FlagHelp{kHelpScripts, "--measure", "", "with --selftest, check the measurements"},
    FlagHelp{kHelpScripts, "--csv", "OUT.csv", "with --selftest, write the Markups List as CSV"},
    FlagHelp{kHelpScripts, "--pagejs", "SCRIPT.js", "run the script in the drawing's page, print [pagejs] <out>"},
    FlagHelp{kHelpScripts, "--export", "OUT", "with --pagejs, where the script's export goes"},
    FlagHelp{kHelpScripts, "--btx", "FILE", "with --pagejs or --sequence, a tool set handed to the script"},
    FlagHelp{kHelpScripts, "--editops", "SCRIPT", "run an edit script in the page, print [editops] <JSON>"},
    FlagHelp{kHelpScripts, "--history", "SCRIPT", "run a history script in the page"},
    FlagHelp{kHelpScripts, "--sequence", "SCRIPT", "run a numbering-sequence script in the page"},
    FlagHelp{kHelpScripts, "--count", "SCRIPT", "run a count script in the page"},
    FlagHelp{kHelpScripts, "--modeldelta", "", "edit the markups step by step, check the list against a rebuild"},
    FlagHelp{kHelpScripts, "--autosavetest", "crash|recover|launch", "check autosaving and recovery"},
    FlagHelp{kHelpScripts, "--listview", "[JSON]", "drive the Markups List's views, print [listview] lines"},
    FlagHelp{kHelpScripts, "--xlsx", "OUT.xlsx", "write the Markups List's workbook"},
    FlagHelp{kHelpScripts, "--xlsx-sort", "KEY", "with --xlsx, the sort"},
    FlagHelp{kHelpScripts, "--xlsx-csv", "OUT.csv", "with --xlsx, also the CSV"},
    FlagHelp{kHelpScripts, "--xlsx-sheets", "", "with --xlsx, a worksheet per sheet"},
    FlagHelp{kHelpScripts, "--xlsx-summary", "KEY", "with --xlsx or --setxlsx, a summary by that key"},
    FlagHelp{kHelpScripts, "--xlsx-takeoff-csv", "OUT.csv", "with --xlsx, also the take-off CSV"},
    FlagHelp{kHelpScripts, "--dxf", "OUT.dxf", "export the markups to DXF"},
    FlagHelp{kHelpScripts, "--dxf-all", "", "with --dxf, every sheet"},
    FlagHelp{kHelpScripts, "--dxf-layers", "subject", "with --dxf, a layer per subject"},
    FlagHelp{kHelpScripts, "--dxf-probe", "", "with --dxf, first place a length to check the scale"},

    FlagHelp{kHelpSets, "--batchslip", "NEWER-FOLDER", "slip-sheet the newer issues into the set"},
    FlagHelp{kHelpSets, "--renamefiles", "SET [PATTERN|undo]", "name the set's drawings from their first sheets"},
    FlagHelp{kHelpSets, "--setindex", "SET", "read every file of the set, write its index"},
    FlagHelp{kHelpSets, "--setcsv", "SET OUT", "write the whole set's Markups List as CSV"},
    FlagHelp{kHelpSets, "--setxlsx", "SET OUT [sort|sheets]", "write the whole set's Markups List workbook"},
    FlagHelp{kHelpSets, "--setgroups", "SET [sort]", "print the set's markups by group"},
    FlagHelp{kHelpSets, "--setsummary", "SET OUT.pdf", "write the set's summary"},
    FlagHelp{kHelpSets, "--setstatus", "SET [STATUS]", "set a status on the first two markups of each file"},
    FlagHelp{kHelpSets, "--setflatten", "SET DEST", "write flattened copies of every file in DEST"},
    FlagHelp{kHelpSets, "--setcompare", "SET OTHER", "compare the set with another issue's folder"},
    FlagHelp{kHelpSets, "--setcolumns", "SET", "check the set list's columns"},
    FlagHelp{kHelpSets, "--printset", "SET OUT.pdf [JSON]", "print the set to one PDF"},
    FlagHelp{kHelpSets, "--transmittal", "SET OUT.pdf", "write the set's transmittal"},
    FlagHelp{kHelpSets, "--comparesets", "PREVIOUS", "compare a set or file with the previous issue"},
    FlagHelp{kHelpSets, "--report", "[OUT.pdf]", "with --comparesets or --reduce, write the report"},
    FlagHelp{kHelpSets, "--dpi", "N", "with --comparesets, the resolution compared at"},
    FlagHelp{kHelpSets, "--cancel-after", "N", "with --comparesets, cancel after N sheets"},
    FlagHelp{kHelpSets, "--cancel-clouds-after", "N", "with --comparesets, cancel after N clouds"},
    FlagHelp{kHelpSets, "--undo", "", "with --comparesets, undo its clouds"},

    FlagHelp{kHelpTools, "--combine", "A.pdf B.pdf ...", "combine the files into --out"},
    FlagHelp{kHelpTools, "--combine-options", "JSON", "with --combine, its options"},
    FlagHelp{kHelpTools, "--reduce", "FILE|FOLDER ...", "reduce the files' size into --out"},
    FlagHelp{kHelpTools, "--reduce-options", "JSON", "with --reduce, its options"},
    FlagHelp{kHelpTools, "--headers", "SPEC.json", "apply headers and footers to the copy"},
    FlagHelp{kHelpTools, "--headers-steps", "STEPS", "with --headers: apply; undo; redo; save"},
    FlagHelp{kHelpTools, "--splitdoc", "JSON", "split the drawing into files in --out"},
    FlagHelp{kHelpTools, "--sheetimages", "JSON", "write pictures of the sheets in --out"},
    FlagHelp{kHelpTools, "--blankpage", "JSON", "insert blank sheets"},
    FlagHelp{kHelpTools, "--imagepages", "A.jpg,B.png", "insert pictures as sheets"},
    FlagHelp{kHelpTools, "--imagepages-options", "JSON", "with --imagepages, its options"},
    FlagHelp{kHelpTools, "--cropsheets", "JSON", "crop sheets"},
    FlagHelp{kHelpTools, "--resizesheets", "JSON", "resize sheets"},
    FlagHelp{kHelpTools, "--stampall", "JSON", "stamp every sheet"},
    FlagHelp{kHelpTools, "--steps", "STEPS", "with a page tool: apply; undo; redo; save"},
    FlagHelp{kHelpTools, "--printtest", "", "print a red cloud through the print path"},
    FlagHelp{kHelpTools, "--printcompose", "JSON", "compose a print copy into --out"},
    FlagHelp{kHelpTools, "--printjob", "JSON", "run a print job with the choices given"},

    FlagHelp{kHelpExchange, "--exportbax", "OUT", "export the markups as a Revu .bax (or our JSON)"},
    FlagHelp{kHelpExchange, "--selection", "", "with --exportbax, only the first group's markups"},
    FlagHelp{kHelpExchange, "--importbax", "IN", "import a .bax or .quova-markups.json"},
    FlagHelp{kHelpExchange, "--exportbtx", "OUT.json", "write the drawing's tools"},
    FlagHelp{kHelpExchange, "--chest", "SETS.btx|.zip", "with --exportbtx, the tool sets read first"},
    FlagHelp{kHelpExchange, "--importbpx", "OFFICE.bpx", "read a Revu profile through the drawing and apply it"},

    FlagHelp{kHelpSigning, "--signature", "[NAME]", "place a typed signature with the date, save"},
    FlagHelp{kHelpSigning, "--signature-vault", "[store [NAME]]", "save a typed signature sealed in the vault"},
    FlagHelp{kHelpSigning, "--sign", "JSON", "sign the drawing digitally, print [sign] and [signatures]"},
    FlagHelp{kHelpSigning, "--sign-keychain", "PATH", "the .p12 file or folder of signing identities"},
    FlagHelp{kHelpSigning, "--signed-answer", "save|copy|copy=PATH|cancel", "answer the save questions of a signed drawing"},
    FlagHelp{kHelpSigning, "--signatures", "", "print the drawing's verified signatures"},
    FlagHelp{kHelpSigning, "--sign-identities", "", "print the signing identities' names"},
    FlagHelp{kHelpSigning, "--fillform", "JSON", "fill the form's fields, save"},
    FlagHelp{kHelpSigning, "--flattenform", "", "flatten the form into its sheets, save"},
    FlagHelp{kHelpSigning, "--readform", "", "print the form's fields as [form] <JSON>"},

    FlagHelp{kHelpProfiles, "--profile-export", "OUT", "export the settings as a profile"},
    FlagHelp{kHelpProfiles, "--profile-import", "IN", "import a profile into the settings"},
    FlagHelp{kHelpProfiles, "--profile-firm", "IN", "install a profile's firm standard"},
    FlagHelp{kHelpProfiles, "--profile-name", "NAME", "with --profile-export, the profile's name"},
    FlagHelp{kHelpProfiles, "--firm", "NAME", "with --profile-export, the firm's name"},
    FlagHelp{kHelpProfiles, "--include-signatures", "", "with --profile-export, the signatures too"},
    FlagHelp{kHelpProfiles, "--groups", "LIST", "with --profile-import, only these groups"},
    FlagHelp{kHelpProfiles, "--merge", "", "with --profile-import, merge instead of replacing"},
    FlagHelp{kHelpProfiles, "--standards-dry", "PROFILE", "print a profile's standard applied to scratch settings"},
    FlagHelp{kHelpProfiles, "--standards-try", "JSON", "with --standards-dry, tool styles to try"},
    FlagHelp{kHelpProfiles, "--shortcuts-dry", "[MAP|FILE]", "print what a map of key overrides would do"},
    FlagHelp{kHelpProfiles, "--confirm", "", "with --shortcuts-dry, a key in use moves instead of asking"},
    FlagHelp{kHelpProfiles, "--shortcuts-md", "", "print the keyboard-shortcut appendix"},
    FlagHelp{kHelpProfiles, "--shortcuts-catalog", "", "print the menu bar's items as catalogue records"},

    FlagHelp{kHelpHarness, "--screenshot", "OUT.png", "capture the window once the first sheet is drawn, and exit"},
    FlagHelp{kHelpHarness, "--bench", "", "print the open and first-sheet timings"},
    FlagHelp{kHelpHarness, "--benchfull", "", "with --bench, the whole bench ([benchnative] lines)"},
    FlagHelp{kHelpHarness, "--axdump", "", "print the window's accessibility tree and the keyboard probe"},
    FlagHelp{kHelpHarness, "--corpus", "FOLDER", "open, save and reopen every PDF of the folder"},
    FlagHelp{kHelpHarness, "--reuse-window", "", "with --corpus, one window for every file"},
    FlagHelp{kHelpHarness, "--leakcheck", "", "with --corpus, count what outlives each file"},
    FlagHelp{kHelpHarness, "--bugreport-dry", "OUT.zip", "write a bug report about FILE and zip it, sending nothing"},
};

}  // namespace

// The span views the table without copying it. The array has static storage and its length is
// deduced from the rows, so the span stays valid for the whole run and a new row needs no count
// adjusted.
std::span<const FlagHelp> help() { return kFlagHelp; }

// Builds the text anew on each call and returns it, so printing is left to the caller. A row whose
// left part fits gives one line, a wider one gives two, and the last line ends with a newline like
// the others.
std::string helpText() {
  // The time limit and the document's path are typed into this text and follow no constant, so a
  // change to either has to be repeated here. It ends with a single newline because each heading
  // brings its own blank line.
  std::string text =
      "Usage: quova [FILE.pdf | FOLDER ...]\n"
      "\n"
      "Opens PDF drawings (or a folder of drawings as a set) for review and markup.\n"
      "With no file, the welcome window offers recent and new work.\n"
      "\n"
      "Developer runs end with a non-zero status when they fail, and after 120 s at most;\n"
      "docs/developer-runs.md tells of each.\n";
  // Zero-based column where the descriptions start. The two-space indent, the flag, its values and
  // at least one blank share the 34 positions before it, which leaves 31 for the flag with its
  // values.
  constexpr std::size_t column = 34;
  // The section of the row before. It starts empty, which equals no section name in the table, so
  // the first row gets its heading too.
  std::string_view section;
  for (const auto& f : kFlagHelp) {
    // A heading is written whenever the section changes from one row to the next, not once per
    // name. Rows of one section must therefore stand together: a harness row placed among the
    // drawing rows would print the harness heading there, and then the drawing heading a second
    // time for the rows after it.
    if (f.section != section) {
      section = f.section;
      // The leading newline makes the blank line above the heading. The conversion to std::string
      // is needed because a literal and a string_view cannot be joined with +.
      text += "\n" + std::string(section) + ":\n";
    }
    // The space before the values is added only when there are some, so a plain switch counts no
    // extra blank: "  --help" is 8 long, "  --dpi N" is 9. The length is in bytes, which equals
    // columns here because the flags and values are ASCII; the ellipsis in the text of --pdfa is
    // in a description, which is not measured.
    std::string head = "  " + std::string(f.flag) + (f.values.empty() ? "" : " " + std::string(f.values));
    // The + 1 reserves a blank before the description. "  --setxlsx SET OUT [sort|sheets]" is 33
    // long, and 34 is not above 34, so it gets one space. "  --renamefiles SET [PATTERN|undo]" is
    // 34 long, and 35 is above 34, so its description goes on the next line after 34 spaces. The
    // test also keeps the subtraction in the other branch from wrapping, since both operands are
    // unsigned.
    if (head.size() + 1 > column) head += "\n" + std::string(column, ' ');
    else head += std::string(column - head.size(), ' ');
    // In either case head now ends at the description column, so the description is appended as it
    // is. It is not wrapped, so a long one makes a long line.
    text += head + std::string(f.does) + "\n";
  }
  return text;
}

}  // namespace quova::LaunchFlags
