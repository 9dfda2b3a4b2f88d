#include "core/support/BugReportForm.hpp"

#include "core/foundation/UnicodeText.hpp"
#include "core/shell/ProductName.hpp"
#include "core/support/BugReport.hpp"

namespace quova::BugReportForm {

namespace {

bool bugFormIsBlank(std::string_view text) { return unicode::trimmed(text, true).empty(); }

}  // namespace

std::string hostOf(std::string_view url) {
  auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return "";
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (rest.starts_with('[')) {
    auto close = rest.find(']');
    return std::string(close == std::string_view::npos ? rest : rest.substr(0, close + 1));
  }
  return std::string(rest.substr(0, rest.find(':')));
}

std::vector<std::string> sentLines(const Contents& c, std::string_view support) {
  const std::string display(ProductName::display);
  std::vector<std::string> lines;
  std::string report = "\u2022 report.txt: the type, title, what you wrote";
  if (!c.email.empty()) report += " and your email";
  lines.push_back(std::move(report));
  if (c.screenshot && c.picture) {
    lines.push_back(std::string("\u2022 screenshot.png: ") +
                    (c.wholeScreen ? "the whole screen" : "this window, as it was before this sheet opened") + " (" +
                    std::to_string(c.picture->first) + " \u00D7 " + std::to_string(c.picture->second) + ")");
  }
  if (c.diagnostics) {
    std::string line = "\u2022 diagnostics.txt: " + display +
                       "'s version, this computer's model, Linux version, displays, language and free disk space, "
                       "your settings";
    if (c.withDocument)
      line += ", the document's name, size, page count and sheet sizes (not its content), the last " +
              std::to_string(BugReportConfig::logLines) + " lines of its .quova save log";
    line += ", this run's errors from the system log";
    lines.push_back(std::move(line));
  }
  if (c.crash) {
    std::string line = "\u2022 crash.ips: the report " + display + " kept of its crash (" + c.crashDate + ")";
    if (!c.diagnostics) line += ", in place of diagnostics";
    lines.push_back(std::move(line));
  }
  if (c.document)
    lines.push_back("\u2022 " + c.document->name + " (" + BugReport::sizeText(c.document->bytes) +
                    "): the document itself");
  if (c.upload) {
    lines.push_back("Sent to Brenmoor's server (" + c.host + "); by email to " + std::string(support) +
                    " if that fails. A copy stays in Help \u25B8 Previous Bug Reports.");
  } else {
    lines.push_back("Sent by email to " + std::string(support) +
                    ": your mail app opens with everything attached. A copy stays in Help \u25B8 Previous Bug Reports.");
  }
  return lines;
}

SendState sendState(std::string_view title, std::string_view happened, bool sending) {
  if (sending) return {false, std::string(kPreparing)};
  if (!bugFormIsBlank(title) || !bugFormIsBlank(happened)) return {true, ""};
  return {false, std::string(kNeedsTitle)};
}

std::string trimmedEmail(std::string_view typed) { return std::string(unicode::trimmed(typed, false)); }

bool emailLooksRight(std::string_view typed) {
  std::string address = trimmedEmail(typed);
  return address.empty() || (address.find('@') != std::string::npos && address.find('.') != std::string::npos);
}

DocumentOption documentOption(const std::optional<std::filesystem::path>& file, std::optional<std::uint64_t> bytes,
                              std::uint64_t limit) {
  DocumentOption option;
  if (!file || !bytes) {
    option.note = "Save the document first to include it.";
    return option;
  }
  option.title = "Include this document (\u201C" + file->filename().string() + "\u201D, " + BugReport::sizeText(*bytes) + ")";
  if (*bytes <= limit) {
    option.enabled = true;
    option.note = "The drawing itself goes with the report. Include it only if you may share it with Brenmoor; we "
                  "use it to find the bug and delete it after.";
  } else {
    option.tooBig = true;
    option.note = "Over 200 MB, too large to send. Say so in the report and we'll send you a link to upload it.";
  }
  return option;
}

std::string crashTitle() { return std::string(ProductName::display) + " crashed"; }

std::string diagnosticsTip() {
  return std::string(ProductName::display) +
         "'s version, this computer's model and Linux version, the document's name, size and sheet sizes (never its "
         "content), your settings and recent logs";
}

}  // namespace quova::BugReportForm
