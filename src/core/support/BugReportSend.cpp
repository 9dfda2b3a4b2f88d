#include "core/support/BugReportSend.hpp"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/document/DiskFile.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"
#include "core/shell/ProductName.hpp"

namespace fs = std::filesystem;

namespace quova::BugReport {

namespace {

constexpr std::string_view kSendCrLf = "\r\n";

double sendSeconds(Clock::time_point at) { return std::chrono::duration<double>(at.time_since_epoch()).count(); }

}  // namespace

std::vector<ZipEntry> zipEntries(const Written& written) {
  std::vector<ZipEntry> entries;
  std::set<std::string> taken;
  for (const auto& file : written.files) {
    entries.push_back({file, file.filename().string()});
    taken.insert(entries.back().name);
  }
  if (written.document) {
    const fs::path& doc = *written.document;
    std::string name = doc.filename().string();
    // Two entries of one name would make the zip fail; the report's own files keep theirs.
    for (int n = 1; taken.contains(name); ++n)
      name = doc.stem().string() + (n == 1 ? std::string(" (document)") : " (document " + std::to_string(n) + ")") +
             doc.extension().string();
    entries.push_back({doc, name});
  }
  return entries;
}

std::string uploadZipName(std::string_view id) { return "quova-report-" + std::string(id) + ".zip"; }

std::string attachZipName(std::string_view id) {
  return std::string(ProductName::display) + " report " + std::string(id) + ".zip";
}

std::string uploadBody(std::string_view boundary, std::string_view reportJSON, std::string_view zip,
                       std::string_view id) {
  std::string body;
  body.reserve(reportJSON.size() + zip.size() + 512);
  const auto line = [&](std::string_view text) {
    body += text;
    body += kSendCrLf;
  };
  body += "--";
  line(boundary);
  line("Content-Disposition: form-data; name=\"report\"");
  line("Content-Type: application/json");
  body += kSendCrLf;
  line(reportJSON);
  body += "--";
  line(boundary);
  line("Content-Disposition: form-data; name=\"bundle\"; filename=\"" + uploadZipName(id) + "\"");
  line("Content-Type: application/zip");
  body += kSendCrLf;
  line(zip);
  body += "--";
  body += boundary;
  line("--");
  return body;
}

std::string newBoundary() {
  gchar* uuid = g_uuid_string_random();
  std::string text = uuid;
  g_free(uuid);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return "quova-" + text;
}

std::string userAgent(std::string_view shortVersion, std::string_view os) {
  return "Quova/" + std::string(shortVersion) + " (" + std::string(os) + "; " + std::string(ProductName::display) + ")";
}

bool accepted(int status) { return status >= 200 && status <= 299; }

std::string serverReference(std::string_view answer) {
  Json parsed = Json::parse(answer.begin(), answer.end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return "";
  const std::string* id = json::text(parsed, "id");
  if (!id || id->empty() || id->size() > kReferenceChars) return "";
  // It is shown in an alert and kept in report.json: printable ASCII only.
  bool printable = std::all_of(id->begin(), id->end(), [](unsigned char c) { return c >= 0x20 && c < 0x7F; });
  return printable ? *id : "";
}

std::string mailBody(std::string_view reportText) {
  return std::string(reportText) + "\n\u2014\nSent from " + std::string(ProductName::display) +
         "'s Help \u25B8 Report a Bug\u2026\n";
}

std::string attachBody(const std::optional<std::string>& zipName, std::string_view body, bool onDesktop) {
  if (!zipName) return std::string(body);
  return "Please attach \u201C" + *zipName + "\u201D from your " + (onDesktop ? "Desktop" : "home folder") +
         ": it holds the screenshot, diagnostics and files.\n\n" + std::string(body);
}

std::string percentEncode(std::string_view text) {
  static constexpr std::string_view unreserved =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (unreserved.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string mailtoLink(std::string_view support, std::string_view subject, std::string_view body) {
  return "mailto:" + std::string(support) + "?subject=" + percentEncode(subject) +
         "&body=" + percentEncode(prefix(body, kMailtoBodyChars));
}

std::vector<std::string> mailArguments(const Written& written, std::string_view support, std::string_view subject,
                                       std::string_view body) {
  std::vector<std::string> args{"xdg-email", "--subject", std::string(subject), "--body", std::string(body)};
  for (const auto& file : written.files)
    if (file.extension() != ".json") args.insert(args.end(), {"--attach", file.string()});
  if (written.document) args.insert(args.end(), {"--attach", written.document->string()});
  args.emplace_back(support);
  return args;
}

AlertText sentAlert(std::string_view reference, std::string_view replyTo) {
  std::string text = reference.empty() ? "" : "Its reference is " + std::string(reference) + ". ";
  text += replyTo.empty() ? std::string("Thank you.") : "We'll reply to " + std::string(replyTo) + ".";
  return {"Report sent", text};
}

AlertText attachAlert(const std::optional<std::string>& zipName, std::string_view support, bool onDesktop) {
  const std::string ready = "Your mail app has a message to " + std::string(support) + " ready. ";
  if (zipName)
    return {"Attach the report to the email",
            ready + "The report is saved " + (onDesktop ? "on your Desktop" : "in your home folder") + " as \u201C" + *zipName + "\u201D: attach it to that message, then send it."};
  return {"The report couldn't be zipped", ready + "Attach the files from the report's folder (Reveal shows it)."};
}

std::string markSent(const Written& written, std::string_view via, const std::optional<std::string>& serverID,
                     SettingsStore* settings, bool devMode, Clock::time_point now) {
  const fs::path record = written.dir / "report.json";
  // The system line the report was written with.
  std::string os;
  if (auto old = DiskFile::read(record)) {
    Json parsed = Json::parse(*old, nullptr, false);
    if (auto line = json::str(parsed, "os")) os = *line;
  }
  std::vector<std::string> names;
  for (const auto& entry : zipEntries(written)) names.push_back(entry.name);
  (void)DiskFile::writeAtomically(record, reportJSON(written.draft, written.id, names, os, now, std::string(via), serverID));
  if (settings && !devMode) {
    const double seconds = sendSeconds(now);
    settings->set(kLastSentKey, seconds);
    settings->set(kCrashOfferedKey, std::max(seconds, settings->number(kCrashOfferedKey)));
  }
  return "[bugreport] sent " + written.id + " via " + std::string(via) + (serverID ? " as " + *serverID : "");
}

Draft dryRunDraft(std::optional<std::string> picture, std::optional<std::filesystem::path> crash) {
  Draft draft;
  draft.kind = "Bug";
  draft.title = "Dry run";
  draft.happened = "--bugreport-dry built this bundle.";
  draft.diagnostics = true;
  draft.screenshot = std::move(picture);
  draft.crash = std::move(crash);
  return draft;
}

std::string dryRunLine(bool zipped, const std::filesystem::path& zip, const Written& written) {
  std::string names;
  for (const auto& file : written.files) {
    if (!names.empty()) names += ", ";
    names += file.filename().string();
  }
  return std::string("[bugreport] dry ") + (zipped ? "wrote " : "could not write ") + zip.string() + ": " + names +
         " in " + written.dir.string();
}

}  // namespace quova::BugReport
