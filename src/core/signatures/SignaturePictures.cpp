/*
 * Prepares pictures of signatures and keeps them as entries of the tool chest. For a scan,
 * clearPaper makes the background transparent, which lets cropToInk find the ink by alpha alone;
 * entry wraps the PNG and its aspect in JSON, and save merges the result into the chest.
 * useScripts later turns such an entry into engine calls. The pixel functions work on the caller's
 * buffer, and the one variable kept here is a developer run's date choice.
 */
#include "core/signatures/SignaturePictures.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsStore.hpp"
#include "core/shell/DevMode.hpp"
#include "core/signatures/SignatureCodec.hpp"
#include "core/foundation/UnicodeText.hpp"

namespace quova::Signatures {

namespace {

// Empty until a developer run sets it; from then on it outranks the stored preference, even when
// it is false.
std::optional<bool> sigPicDevDate;

// Copied with memcpy because a byte row need not be aligned for 32-bit reads. The value is in
// native order, so the shifts used on it hold on any byte order.
std::uint32_t sigPicPixel(const std::uint8_t* row, int x) {
  std::uint32_t value;
  std::memcpy(&value, row + static_cast<size_t>(x) * 4, 4);
  return value;
}

std::string sigPicTrimmedName(std::string_view raw) {
  std::string name(unicode::trimmed(raw, true));
  return name.empty() ? std::string("Signature") : name;
}

}  // namespace

bool dateBeside(const SettingsStore& standard) {
  if (sigPicDevDate) return *sigPicDevDate;
  auto stored = standard.object(dateBesideKey);
  return stored && stored->is_boolean() && stored->get<bool>();
}

void setDateBeside(SettingsStore& standard, bool on) {
  if (DevMode::active())
    sigPicDevDate = on;
  else
    standard.set(dateBesideKey, Json(on));
}

void forgetDevDateBeside() { sigPicDevDate.reset(); }

bool isSignature(const Json& entry) { return SignatureCodec::isSignature(entry); }

std::vector<Json> saved() {
  std::vector<Json> out;
  for (auto& entry : Settings::toolChest())
    if (isSignature(entry)) out.push_back(std::move(entry));
  return out;
}

std::string initials(std::string_view name) {
  std::string found;
  int count = 0;
  const std::string text(name);
  const char* p = text.c_str();
  const char* end = p + text.size();
  // Must come before the loop, since GLib's character functions are undefined on malformed UTF-8;
  // such a name has no initials.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return {};
  bool inPiece = false, taken = false;
  while (p < end && count < 3) {
    gunichar c = g_utf8_get_char(p);
    const char* next = g_utf8_next_char(p);
    if (c == ' ' || c == '-') {
      inPiece = false;
    } else {
      if (!inPiece) {
        inPiece = true;
        taken = false;
      }
      // Leading punctuation is passed over until a letter or number turns up, so "(Bob) Lee" gives
      // "BL". "Anna-Maria de la Cruz" stops after three pieces with "AMD".
      if (!taken && g_unichar_isalnum(c)) {
        found.append(p, next);
        taken = true;
        ++count;
      }
    }
    p = next;
  }
  gchar* upper = g_utf8_strup(found.c_str(), static_cast<gssize>(found.size()));
  std::string out(upper ? upper : "");
  g_free(upper);
  return out;
}

// For example 2.34567 becomes 2345.67, rounds to 2346 and is stored as 2.346.
double storedAspect(double aspect) { return std::round(aspect * 1000.0) / 1000.0; }

Json entry(std::string_view rawName, std::string_view png, double aspect, std::string_view kind, bool initials,
           std::string_view ink) {
  const std::string name = sigPicTrimmedName(rawName);
  Json preset = {{"subject", initials ? "Initials" : "Signature"},
                 {"contents", name},
                 {"layer", nullptr},
                 {"image", "data:image/png;base64," + SignatureCodec::base64(png)},
                 {"aspect", storedAspect(aspect)},
                 {"signature", {{"name", name}, {"kind", std::string(kind)}, {"initials", initials}, {"ink", std::string(ink)}}}};
  // The suffix keeps a person's initials and full signature under different names, so saving one
  // does not replace the other in savedInto.
  return {{"name", initials ? name + " (Initials)" : name},
          {"type", "snapshot"},
          {"set", std::string(setName)},
          {"style", {{"stroke", nullptr}, {"fill", nullptr}, {"width", 0}, {"opacity", 1}}},
          {"preset", std::move(preset)}};
}

std::vector<Json> savedInto(std::vector<Json> chest, const std::vector<Json>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries)
    if (auto n = e.find("name"); n != e.end() && n->is_string()) names.push_back(n->get<std::string>());
  auto textOf = [](const Json& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  // The set is compared too, so a signature of the same name that stands in another set survives.
  // Names repeated within `entries` are not merged: both are appended.
  std::erase_if(chest, [&](const Json& e) {
    return isSignature(e) && textOf(e, "set") == setName &&
           std::find(names.begin(), names.end(), textOf(e, "name")) != names.end();
  });
  chest.insert(chest.end(), entries.begin(), entries.end());
  return chest;
}

void save(const std::vector<Json>& entries) { Settings::setToolChest(savedInto(Settings::toolChest(), entries)); }

// Three percent of the longer span, cut to whole pixels, plus two: spans of 250 and 80 give 7 + 2
// = 9.
int trimMargin(int spanX, int spanY) { return static_cast<int>(std::max(spanX, spanY) * 0.03) + 2; }

std::optional<CropBox> cropToInk(const std::uint8_t* pixels, int width, int height, int stride) {
  if (!pixels || width <= 0 || height <= 0) return std::nullopt;
  // The box starts inside out, so the first ink pixel sets all four sides; `right` still at -1
  // afterwards means there was no ink.
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int x = 0; x < width; ++x) {
      if ((sigPicPixel(row, x) >> 24) < 9) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  const int margin = trimMargin(right - left, bottom - top);
  // Ink in columns 10 to 260 of a picture 265 wide, with a margin of 9, gives columns 1 to 264:
  // the right side is held at the last column.
  return CropBox{std::max(0, left - margin), std::max(0, top - margin), std::min(width - 1, right + margin),
                 std::min(height - 1, bottom + margin)};
}

double aspectOf(int width, int height) { return static_cast<double>(width) / std::max(1, height); }

void clearPaper(std::uint8_t* pixels, int width, int height, int stride, int threshold) {
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = sigPicPixel(row, x);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // The darkest channel decides, so coloured ink stays: blue #1F3FAF counts as 31, although
      // its blue channel is much lighter. The incoming alpha is not read; the colours are taken as
      // those of an opaque pixel.
      const int m = std::min({r, g, b});
      if (m > threshold - 40 && m < threshold) {
        // With a threshold of 200, a level of 180 gets alpha 20 * 255 / 40 = 127, and the colours
        // are scaled by it to stay premultiplied. A level of 199 gets alpha 6, which cropToInk
        // does not count as ink.
        const int a = (threshold - m) * 255 / 40;
        p = (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r * a / 255) << 16) |
            (static_cast<std::uint32_t>(g * a / 255) << 8) | static_cast<std::uint32_t>(b * a / 255);
      } else if (m >= threshold) {
        p = 0;
      } else {
        continue;
      }
      std::memcpy(row + static_cast<size_t>(x) * 4, &p, 4);
    }
  }
}

double thumbnailWidth(double pictureWidth, double pictureHeight, double height) {
  if (pictureHeight <= 0) return 0;
  // At height 24, a picture of 600 by 200 is 72 wide; one of 1000 by 200 would be 120 and is held
  // at 90.
  return std::min(90.0, pictureWidth * height / pictureHeight);
}

std::array<std::string, 2> useScripts(const Json& e, bool dateBeside) {
  Json preset = Json::object();
  // Works on a copy, so "date" does not get into the entry itself. An entry without a preset
  // object still gives a tool with "date" alone.
  if (auto it = e.find("preset"); it != e.end() && it->is_object()) preset = *it;
  preset["date"] = dateBeside;
  Json tool = {{"preset", std::move(preset)}, {"sticky", false}};
  return {"window.quova.select([])", "window.quova.setTool('snapshot', " + json::containerText(tool) + ")"};
}

}  // namespace quova::Signatures
