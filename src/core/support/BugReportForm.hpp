#pragma once
// The Report a Bug sheet as decisions and texts: the live list of what is sent and where to, whether
// Send is on and the status line under the form, the reply address check, the option of sending the
// document itself (up to maxDocumentBytes), the title a crash report fills in, the diagnostics option's
// tooltip and Send's tooltip. The sheet (app/support/BugReportSheet) only reads its controls into
// these and shows what comes back.
//
// Any thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova::BugReportForm {

// What the sheet holds now, as the list of what is sent reads it.
struct Contents {
  std::string email;                 // as typed, untrimmed
  bool screenshot = false;           // "Include a screenshot" checked
  bool wholeScreen = false;          // "Whole screen" chosen rather than "This window"
  std::optional<std::pair<int, int>> picture;  // the chosen picture's pixel size, when it decodes
  bool diagnostics = true;           // "Include diagnostics" checked
  bool withDocument = false;         // the report is about a document
  bool crash = false;                // a crash report goes along
  std::string crashDate;             // its file's date as text, empty when unreadable
  // The document file, when "Include this document" is checked and the document is open and saved.
  struct File {
    std::string name;
    std::uint64_t bytes = 0;
  };
  std::optional<File> document;
  bool upload = false;               // uploading is on (BugReportConfig::enabled)
  std::string host;                  // the upload address's host
};

// "• report.txt: …", "• screenshot.png: …", "• diagnostics.txt: …", "• crash.ips: …", the document's line
// and the line that says where it all goes, in that order (those that apply).
std::vector<std::string> sentLines(const Contents& contents, std::string_view support);
// The host of an http(s) address ("www.brenmoor.com"); empty when it names none.
std::string hostOf(std::string_view url);

// Send is on when the title or "What happened", trimmed of spaces and line ends, is not empty, and no
// report is being prepared. The status line: "Preparing the report…" while one is, empty when Send is
// on, else the request for a title.
struct SendState {
  bool enabled = false;
  std::string status;
};
SendState sendState(std::string_view title, std::string_view happened, bool sending);
inline constexpr std::string_view kPreparing = "Preparing the report\u2026";
inline constexpr std::string_view kNeedsTitle = "Give it a title or say what happened.";
inline constexpr std::string_view kBadEmail = "That email address doesn't look right.";
inline constexpr std::string_view kWriteFailed = "Couldn't write the report: ";

// The reply address as it is kept: the typed text trimmed of spaces and tabs (line ends stay).
std::string trimmedEmail(std::string_view typed);
// Whether the trimmed address is empty or has both an at sign and a full stop.
bool emailLooksRight(std::string_view typed);

// The option of sending the document file along.
struct DocumentOption {
  bool enabled = false;
  bool tooBig = false;               // over the limit: unchecked, disabled and never sent
  std::string title = "Include this document";
  std::string note;                  // the note under the option
};
// `file` is the document's file (none when it has never been saved) and `bytes` its size (none when it
// cannot be read); `limit` the largest file that goes along.
DocumentOption documentOption(const std::optional<std::filesystem::path>& file, std::optional<std::uint64_t> bytes,
                              std::uint64_t limit);

// "Quova PDF crashed": the title a report about a crash starts with.
std::string crashTitle();
// The tooltip of "Include diagnostics".
std::string diagnosticsTip();

}  // namespace quova::BugReportForm
