#pragma once
// The text that pairs a drawing file with another issue of the same drawing.
#include <filesystem>
#include <string>

namespace quova {

// The file name without its extension, lower-cased, with a trailing revision mark ("_Rev3", " r12b",
// " Revision 4b", a final "r" followed by digits) removed and spaces, "_" and "-" trimmed from both
// ends: A-101_Rev3.pdf and a-101.pdf both give "a-101".
std::string sheetKey(const std::filesystem::path& file);

}  // namespace quova
