#pragma once
// The questions before a save that would break a certification or a signature: what the engine's
// save plan leads to, the texts of the two questions, what an answer does, and the lines a developer
// run prints in place of the questions. Pure; any thread.
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::saveguard {

inline constexpr const char* kPlanScript = "return window.quova.savePlan ? window.quova.savePlan() : null";
inline constexpr const char* kSaveAnyway = "window.quova.save({ allowSignedRewrite: true })";
inline constexpr const char* kSaveCopyAtOnce = "window.quova.save({ copy: true, allowSignedRewrite: true })";

enum class Step { SavePlainly, SaveCopyAtOnce, AskCertified, AskSigned };

struct Decision {
  Step step = Step::SavePlainly;
  Json certified;                    // AskCertified: the plan's "certified" dictionary
  std::vector<std::string> reasons;  // AskSigned: why the file would be written anew
};

// What a save does with the engine's plan (none, or anything but an object: save plainly). `copy`: the
// save goes to a new file chosen by Save As.
Decision decide(const std::optional<Json>& plan, bool copy);

// The engine's call for a plain save.
std::string plainSave(bool copy);

// A certification as the question shows it: the level (1 when absent) and the engine's explanation
// (a default sentence when absent).
struct Certification {
  std::int64_t level = 1;
  std::string message;
};
Certification certificationOf(const Json& certified);

// "“name” is certified" / "“name” is digitally signed", with "This file" for a document without a file.
std::string certifiedTitle(const std::optional<std::string>& fileName);
std::string signedTitle(const std::optional<std::string>& fileName);
std::string certifiedText(const Certification& certification);
// " (r1; r2)" (a reason's own final full stop left out), or nothing without reasons.
std::string reasonsDetail(const std::vector<std::string>& reasons);
std::string signedText(const std::vector<std::string>& reasons);

// What an answer does: "save" saves anyway, an answer that begins with "copy" saves a copy ("copy="
// and a path: to that file without a panel), anything else cancels.
struct Action {
  enum Kind { SaveAnyway, SaveCopy, Cancel } kind = Cancel;
  std::optional<std::string> to;  // SaveCopy to this path
};
Action actionOf(const std::string& answer);

// The developer run's answers ("--signed-answer"), given the argument after the flag: the certified
// question takes a copy answer or else "cancel"; the signed question takes the argument as it is.
std::string certifiedAnswer(const std::string& given);
std::string certifiedLine(const Certification& certification, const std::string& answer);
std::string signedLine(const std::vector<std::string>& reasons, const std::string& answer);

}  // namespace quova::saveguard
