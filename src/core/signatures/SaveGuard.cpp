/*
 * Turns the engine's save plan into one of four steps, words the two questions that two of those
 * steps ask, and reads the answer back as an action. The plan goes to decide, the certification or
 * reasons in its Decision feed the title and text functions, and the answer goes to actionOf. The
 * line functions reuse the same message and reasons for a developer run. No state is kept between
 * calls.
 */
#include "core/signatures/SaveGuard.hpp"

namespace quova::saveguard {

namespace {

constexpr const char* kGuardDefaultCertified =
    "This document is certified, so these changes can't be saved into it without invalidating the certification.";

std::string guardQuoted(const std::optional<std::string>& fileName) {
  return "\u201C" + fileName.value_or("This file") + "\u201D";
}

}  // namespace

Decision decide(const std::optional<Json>& plan, bool copy) {
  if (!plan || !plan->is_object()) return {};
  // Tested before the signed case, so a plan that reports both asks about the certification. A
  // copy leaves the certified file alone and needs no question.
  if (const Json* certified = json::object(*plan, "certified"); certified && json::boolean(*certified, "refused") == true)
    return copy ? Decision{Step::SaveCopyAtOnce, {}, {}} : Decision{Step::AskCertified, *certified, {}};
  if (json::boolean(*plan, "signed") == true && json::str(*plan, "mode")) {
    // Another mode saves plainly. `copy` is not consulted from here on, so a rewrite asks its
    // question for a Save As too.
    if (*json::str(*plan, "mode") != "rewrite") return {};
    return {Step::AskSigned, {}, json::strings(*plan, "reasons").value_or(std::vector<std::string>{})};
  }
  return {};
}

std::string plainSave(bool copy) { return copy ? "window.quova.save({ copy: true })" : "window.quova.save()"; }

Certification certificationOf(const Json& certified) {
  return {json::integer(certified, "level").value_or(1), json::str(certified, "message").value_or(kGuardDefaultCertified)};
}

std::string certifiedTitle(const std::optional<std::string>& fileName) { return guardQuoted(fileName) + " is certified"; }

std::string signedTitle(const std::optional<std::string>& fileName) {
  return guardQuoted(fileName) + " is digitally signed";
}

std::string certifiedText(const Certification& certification) {
  return certification.message +
         "\n\nSave a Copy\u2026 writes your changes to a new file and leaves the certified file as it is.";
}

std::string reasonsDetail(const std::vector<std::string>& reasons) {
  if (reasons.empty()) return "";
  // {"Pages moved.", "Text cut"} becomes " (Pages moved; Text cut)".
  std::string joined;
  // The engine's reasons are sentences; inside the parentheses their full stops would double up.
  for (const auto& r : reasons) joined += (joined.empty() ? "" : "; ") + (r.ends_with('.') ? r.substr(0, r.size() - 1) : r);
  return " (" + joined + ")";
}

std::string signedText(const std::vector<std::string>& reasons) {
  return "Saving this way will invalidate the signature: these changes mean the file has to be written again" +
         reasonsDetail(reasons) +
         ".\n\nSave a Copy\u2026 writes your changes to a new file and leaves the signed file as it is.";
}

Action actionOf(const std::string& answer) {
  if (answer == "save") return {Action::SaveAnyway, std::nullopt};
  // "copy=/tmp/a.pdf" gives the path "/tmp/a.pdf"; a bare "copy=" fails the size test and becomes
  // a copy without a path on the next line.
  if (answer.starts_with("copy=") && answer.size() > 5) return {Action::SaveCopy, answer.substr(5)};
  if (answer.starts_with("copy")) return {Action::SaveCopy, std::nullopt};
  return {};
}

// "save" turns into "cancel" here, because the certified question offers no way to save anyway.
std::string certifiedAnswer(const std::string& given) { return given.starts_with("copy") ? given : "cancel"; }

std::string certifiedLine(const Certification& certification, const std::string& answer) {
  return "[save] certified file (P=" + std::to_string(certification.level) + ") can't take these changes (" +
         certification.message + "): " + answer;
}

std::string signedLine(const std::vector<std::string>& reasons, const std::string& answer) {
  return "[save] signed file would be rewritten" + reasonsDetail(reasons) + ": " + answer;
}

}  // namespace quova::saveguard
