#pragma once
// The developer runs of printing, without the application: the options they read, the lines they
// write, and putting a finished file in place of the one asked for.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::PrintDevLines {

// The JSON object of the flag's value; none when there is no value or it holds no object.
std::optional<Json> readOptions(const std::optional<std::string>& value);
// The "[print] raster …" line of each picture and the "[print] warning …" line of each warning in the
// engine's progress report (JSON text); none when it cannot be read.
std::vector<std::string> progressLines(const std::string& progress);
// "[print] job <path>: composed <n>, printed <m> pages <sizes>": the printed pages' distinct sizes,
// each in whole points (halves away from zero) as "<w>x<h>", in text order, joined by ",".
std::string jobLine(const std::string& path, std::size_t composed, const std::vector<std::pair<double, double>>& printed);

// Moves `from` onto `to`, replacing it in one step (by way of a name beside `to` when they lie on
// different file systems); the old `to` stays until the new one is whole. Whether it did.
bool replace(const std::filesystem::path& from, const std::filesystem::path& to);
// A name beside `to` for the file that will replace it.
std::filesystem::path partName(const std::filesystem::path& to);
void discard(const std::filesystem::path& file);

}  // namespace quova::PrintDevLines
