#pragma once
// One thing the command palette can run: a menu command, a drawing tool, a tool chest preset or
// project tool, a stamp, a sheet or a markup, with what its row shows and what the filter searches.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova {

// What running an entry does; the application carries it out.
struct PaletteRun {
  enum class Kind { command, tool, preset, sheet, markup };
  Kind kind = Kind::command;
  std::string command;                   // a menu command's id; a tool's id
  std::optional<std::string> parameter;  // a menu command's parameter
  Json toolEntry;                        // a preset's, project tool's or stamp's tool entry
  long long index = 0;                   // a sheet's index from 0; a markup's page
  std::string markupId;
};

struct PaletteEntry {
  // The groups of the palette, in the order they are listed.
  enum class Kind { recent = 0, menu = 1, tool = 2, sheet = 3, stamp = 4, markup = 5 };
  static constexpr std::array<Kind, 6> allKinds = {Kind::recent, Kind::menu,  Kind::tool,
                                                   Kind::sheet,  Kind::stamp, Kind::markup};
  // "Recent", "Menu", "Tools", "Sheets", "Stamps", "Markups".
  static std::string_view kindTitle(Kind kind);
  // The kind of a raw value 0–5; none outside.
  static std::optional<Kind> kindOf(int raw);

  std::string id;        // stable from one palette to the next; the key of the recents
  Kind kind = Kind::menu;
  std::string title;     // what the match runs against
  std::string path;      // where the command lives, or a short description
  std::string keys;      // the key in effect as GTK labels it ("Ctrl+S"), or empty
  std::string symbol;    // the icon's symbol name, or empty
  std::optional<Json> swatch;  // a tool entry whose colour swatch is the icon
  bool thumbnail = false;      // the icon is the sheet's thumbnail (the row is taller)
  bool enabled = true;
  std::string reason;          // why a disabled entry cannot run, or empty
  bool checked = false;
  std::string keywords;        // further text searched by queries of two or more characters
  bool remembered = true;      // running it records it among the recents
  PaletteRun run;
};

}  // namespace quova
