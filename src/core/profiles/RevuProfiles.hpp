#pragma once
// Revu profiles (".bpx") on the native side: recognising such files, the engine call that reads one,
// the checks on the engine's answer and the text summary of its report. The engine turns the Revu file
// into a profile of our own shape with a "revu" report object (the file's name, the tool sets carried,
// what has no counterpart here, notes, and the tools skipped with their reasons).
//
// Every failure is a ProfileError of domain "Quova", code 2. Pure functions, no state; any thread.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/profiles/ProfileFile.hpp"

namespace quova::RevuProfiles {

inline constexpr int failureCode = 2;
// The engine body, run with the named arguments "data" (the file in standard Base64) and "name".
inline constexpr std::string_view engineBody = "return await window.quova.importRevuProfile(data, name)";

// Whether the file name's extension, in any letter case, is "bpx".
bool isRevuProfile(const std::filesystem::path& file);
// The text shown when no drawing is open to read a Revu profile.
std::string needsDocument();
ProfileError failure(std::string message);
// "Couldn't read “Office.bpx”."
std::string unreadable(std::string_view name);
// The imported profile from the engine's answer (its value and error text) for the file `name`: the
// answer must be JSON text of an object without an "error" text and whose "format" is the profile's.
std::expected<Json, ProfileError> answer(const std::optional<Json>& value, const std::optional<std::string>& error,
                                         std::string_view name);
// The report as lines of text; empty for a profile without a "revu" object.
std::string summary(const Json& profile);


// --- The "--importbpx" run's check of the applied custom columns in the engine.
// The check markup's column values: "4" for a column named "qty", "12.50" for "unit cost" (in any
// letter case); other columns and columns without a text key get none.
Json checkCells(const std::vector<Json>& columns);
// The engine's answer to the column check (ProfileRuns::bpxCheckBody) as {"cells": column name (else
// key) → its text or null, "error": the engine's error text}; an answer that is not JSON text of an
// object counts as an empty one.
Json checkComputed(const std::vector<Json>& columns, const std::optional<Json>& value,
                   const std::optional<std::string>& error);

}  // namespace quova::RevuProfiles
