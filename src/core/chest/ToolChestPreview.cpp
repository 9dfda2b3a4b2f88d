/*
 * Turns a tool entry into a Plan: fill, stroke, label and picture steps in the coordinates of a
 * preview box of the given size. plan gathers the parts, either those saved in the preset or a
 * single one with sample geometry for the entry's type, measures the bounds of all their points,
 * and derives one scale and offset that centre them together. It then walks the parts in order and
 * appends their steps. The helpers that read JSON leave malformed values out instead of failing,
 * so a damaged entry gives fewer steps, down to none. Nothing is kept between calls.
 */
#include "core/chest/ToolChestPreview.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/foundation/Theme.hpp"
#include "core/navigation/SheetThumbnail.hpp"

namespace quova::ToolChestPreview {

namespace {

// The sample geometry of a tool type, in a space about 100 wide.
Json previewSample(const std::string& type) {
  auto points = [](std::initializer_list<std::pair<double, double>> list) {
    Json out = Json::array();
    // The braces make a two-number array [x, y], the form previewPoint accepts.
    for (auto [x, y] : list) out.push_back({x, y});
    return out;
  };
  if (type == "line" || type == "arrow" || type == "measureLength") return {{"points", points({{0, 0}, {100, 40}})}};
  if (type == "polyline" || type == "measurePolylength")
    return {{"points", points({{0, 0}, {40, 40}, {70, 10}, {100, 40}})}};
  if (type == "polygon" || type == "cloud" || type == "measureArea" || type == "measureVolume" ||
      type == "measurePerimeter")
    return {{"points", points({{0, 0}, {100, 0}, {100, 50}, {0, 50}})}};
  if (type == "measureCount") return {{"points", points({{10, 25}, {50, 25}, {90, 25}})}};
  if (type == "pen") return {{"paths", Json::array({points({{0, 10}, {25, 45}, {55, 5}, {80, 40}, {100, 20}})})}};
  // One quad of four corners as eight numbers: two corners at y 20, then two at y 0. plan takes
  // the band's width from the first two corners and its height from the first and third.
  if (type == "highlight" || type == "underline" || type == "strikeout")
    return {{"quads", Json::array({Json::array({0, 20, 100, 20, 0, 0, 100, 0})})}};
  // The leader's last point (40, 45) meets the middle of the box's left edge, as the box spans y
  // 30 to 60.
  if (type == "callout") return {{"rect", {40, 30, 100, 60}}, {"callout", points({{0, 0}, {25, 45}, {40, 45}})}};
  if (type == "note") return {{"rect", {40, 15, 60, 35}}};
  // Every other type, unknown ones included, is shown as a rectangle twice as wide as high.
  return {{"rect", {0, 0, 100, 50}}};
}

bool previewClosedType(const std::string& t) {
  return t == "polygon" || t == "cloud" || t == "measureArea" || t == "measureVolume" || t == "measurePerimeter";
}

bool previewTextType(const std::string& t) { return t == "text" || t == "callout" || t == "note" || t == "stamp"; }

// A point of exactly two numbers.
std::optional<Point> previewPoint(const Json& p) {
  if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return std::nullopt;
  return Point{p[0].get<double>(), p[1].get<double>()};
}

// Drops malformed points and keeps the rest: [[0,0], "x", [5,5]] gives two points, which then
// become neighbours in the line.
std::vector<Point> previewPoints(const Json& geometry, std::string_view key) {
  std::vector<Point> out;
  if (const Json* list = json::array(geometry, key))
    for (const auto& p : *list)
      if (auto point = previewPoint(p)) out.push_back(*point);
  return out;
}

// The two corners of "rect" when it holds exactly four numbers.
std::optional<std::pair<Point, Point>> previewRect(const Json& geometry) {
  const Json* r = json::array(geometry, "rect");
  if (!r || r->size() != 4) return std::nullopt;
  for (const auto& v : *r)
    if (!v.is_number()) return std::nullopt;
  return std::pair{Point{(*r)[0].get<double>(), (*r)[1].get<double>()}, Point{(*r)[2].get<double>(), (*r)[3].get<double>()}};
}

std::vector<std::vector<Point>> previewPaths(const Json& geometry) {
  std::vector<std::vector<Point>> out;
  if (const Json* paths = json::array(geometry, "paths"))
    for (const auto& path : *paths) {
      std::vector<Point> points;
      if (path.is_array())
        for (const auto& p : path)
          if (auto point = previewPoint(p)) points.push_back(*point);
      // A path with no usable point is kept as an empty list; it adds nothing to the bounds.
      out.push_back(std::move(points));
    }
  return out;
}

// The numbers of each quad (non-numbers end a quad's list).
std::vector<std::vector<double>> previewQuads(const Json& geometry) {
  std::vector<std::vector<double>> out;
  if (const Json* quads = json::array(geometry, "quads"))
    for (const auto& quad : *quads) {
      std::vector<double> numbers;
      if (quad.is_array())
        for (const auto& v : quad) {
          // Stops instead of skipping, since leaving out one number would pair every later x with
          // the wrong y. plan drops quads that end up with fewer than eight numbers.
          if (!v.is_number()) break;
          numbers.push_back(v.get<double>());
        }
      out.push_back(std::move(numbers));
    }
  return out;
}

std::optional<Colour> previewColour(const Json& style, std::string_view key) {
  auto text = json::str(style, key);
  return text ? Colour::fromHex(*text) : std::nullopt;
}

struct PreviewPart {
  std::string type;
  Json geometry = Json::object();
  Json style = Json::object();
  Json contents;
  Json stamp;
  Json image;
};

// A "geometry" or "style" that is missing or not an object leaves the empty default, so the later
// lookups always have an object to search.
PreviewPart previewPartOf(const Json& p) {
  PreviewPart part;
  part.type = json::str(p, "type").value_or("");
  if (const Json* g = json::object(p, "geometry")) part.geometry = *g;
  if (const Json* s = json::object(p, "style")) part.style = *s;
  if (const Json* c = json::member(p, "contents")) part.contents = *c;
  if (const Json* s = json::member(p, "stamp")) part.stamp = *s;
  if (const Json* i = json::member(p, "image")) part.image = *i;
  return part;
}

}  // namespace

Colour noteYellow() { return Colour{1.0, 0.8, 0.0, 1.0}; }
Colour highlightFill() { return Colour::fromHexOrBlack(Theme::highlightFill); }

Plan plan(const Json& entry, double width, double height) {
  Plan out;
  out.width = width;
  out.height = height;
  const Json* preset = json::object(entry, "preset");
  std::vector<PreviewPart> parts;
  const Json* list = preset ? json::array(*preset, "parts") : nullptr;
  // An empty "parts" array counts as no parts and falls through to the sample.
  if (list && !list->empty()) {
    for (const auto& p : *list) parts.push_back(previewPartOf(p));
  } else {
    auto type = json::str(entry, "type");
    // With neither parts nor a type there is nothing to show, and the plan carries only its size.
    if (!type) return out;
    PreviewPart part;
    part.type = *type;
    if (const Json* s = json::object(entry, "style")) part.style = *s;
    part.geometry = previewSample(*type);
    // The sample still shows the preset's own text. An empty string here makes a text box fall
    // back to its placeholder further down.
    part.contents = preset && preset->contains("contents") ? (*preset)["contents"] : Json("");
    part.stamp = preset && preset->contains("stamp") ? (*preset)["stamp"] : Json();
    parts.push_back(std::move(part));
  }

  // The bounds of every point of every part.
  double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
  // Tells real bounds from the starting infinities, which would otherwise go into the scale.
  bool any = false;
  auto include = [&](Point p) {
    any = true;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  };
  for (const auto& part : parts) {
    if (auto r = previewRect(part.geometry)) {
      include(r->first);
      include(r->second);
    }
    for (const char* key : {"points", "callout"})
      for (auto p : previewPoints(part.geometry, key)) include(p);
    for (const auto& path : previewPaths(part.geometry))
      for (auto p : path) include(p);
    // Written as i + 1 < size because size - 1 would wrap round for an empty quad; an odd number
    // at the end is ignored.
    for (const auto& quad : previewQuads(part.geometry))
      for (std::size_t i = 0; i + 1 < quad.size(); i += 2) include({quad[i], quad[i + 1]});
  }
  if (!any) return out;

  const double boxW = width - 28, boxH = height - 24;
  // The margins are 14 at each side and 12 above and below. The floor of 1.0 avoids dividing by
  // zero for a single point or a straight level line, and the cap of 4 keeps tiny drawings from
  // being blown up. The 100 by 50 sample in a 128 by 84 box gives min(100/100, 60/50, 4) = 1, with
  // tx = 14 and ty = 17, so it fills the inner width and is centred in height.
  const double s = std::min({boxW / std::max(maxX - minX, 1.0), boxH / std::max(maxY - minY, 1.0), 4.0});
  const double tx = 14 + boxW / 2 - s * (minX + maxX) / 2;
  const double ty = 12 + boxH / 2 - s * (minY + maxY) / 2;
  // Points too far apart for a double (an entry from another program) leave the white box alone.
  if (!std::isfinite(s) || s <= 0 || !std::isfinite(tx) || !std::isfinite(ty)) return out;
  out.scale = s;
  auto at = [&](Point p) { return Point{tx + s * p.x, ty + s * p.y}; };
  // Accepts the two corners in either order and gives a rectangle whose width and height are not
  // negative.
  auto rectOf = [&](const std::pair<Point, Point>& r) {
    return Rect{tx + s * std::min(r.first.x, r.second.x), ty + s * std::min(r.first.y, r.second.y),
                s * std::abs(r.second.x - r.first.x), s * std::abs(r.second.y - r.first.y)};
  };

  for (const auto& part : parts) {
    const auto& t = part.type;
    const auto stroke = previewColour(part.style, "stroke");
    const auto fill = previewColour(part.style, "fill");
    const auto styleWidth = json::num(part.style, "width");
    // The width grows with the scale only up to 1.5 and stays within 0.75 to 4: a width of 3 at
    // scale 4 gives 4.5, cut to 4, and a width of 0.2 at scale 1 is raised to 0.75. Without a
    // width in the style, 1.5 is assumed.
    const double lineWidth =
        std::max(styleWidth ? std::min(*styleWidth * std::min(s, 1.5), 4.0) : 1.5 * std::min(s, 1.5), 0.75);
    std::vector<double> dash;
    // Only a pattern of exactly two numbers is used; anything else leaves the line solid. Unlike
    // the width, the pattern follows the full scale.
    if (const Json* d = json::array(part.style, "dash"); d && d->size() == 2 && (*d)[0].is_number() && (*d)[1].is_number())
      dash = {(*d)[0].get<double>() * s, (*d)[1].get<double>() * s};
    const auto rect = previewRect(part.geometry);
    const auto points = previewPoints(part.geometry, "points");
    std::vector<Figure> path;

    auto strokeStep = [&](std::vector<Figure> figures, Colour colour, double w, std::vector<double> pattern) {
      Step step;
      step.kind = Step::Kind::stroke;
      step.figures = std::move(figures);
      step.colour = colour;
      step.width = w;
      step.dash = std::move(pattern);
      out.steps.push_back(std::move(step));
    };
    auto fillStep = [&](std::vector<Figure> figures, Colour colour) {
      Step step;
      step.kind = Step::Kind::fill;
      step.figures = std::move(figures);
      step.colour = colour;
      out.steps.push_back(std::move(step));
    };

    if (t == "snapshot") {
      // The image is text whose part after the first comma is Base64, as in a data URL. Without a
      // rect, a comma or decodable bytes the part is skipped, though its rect has already counted
      // in the bounds.
      const auto url = json::asString(part.image);
      const auto comma = url ? url->find(',') : std::string::npos;
      if (!rect || comma == std::string::npos) continue;
      auto bytes = SheetThumbnail::base64(std::string_view(*url).substr(comma + 1));
      if (!bytes) continue;
      Step step;
      step.kind = Step::Kind::picture;
      step.textRect = rectOf(*rect);
      step.picture = std::move(*bytes);
      out.steps.push_back(std::move(step));
      continue;
    }

    if (previewTextType(t)) {
      if (!rect) continue;
      const Rect r = rectOf(*rect);
      const auto leader = previewPoints(part.geometry, "callout");
      if (leader.size() >= 2) {
        Figure f;
        for (auto p : leader) f.points.push_back(at(p));
        // The leader is drawn solid and 1 wide whatever the style says, and before the box, so
        // that it comes earlier in the steps.
        strokeStep({f}, stroke.value_or(Colour{}), 1, {});
      }
      if (fill) fillStep({Figure{Figure::Kind::rect, {}, r}}, *fill);
      if (t == "note") {
        // A note is just a block in its stroke colour, laid over any fill; the continue leaves out
        // label and outline.
        fillStep({Figure{Figure::Kind::rect, {}, r}}, stroke.value_or(noteYellow()));
        continue;
      }
      path.push_back(Figure{t == "stamp" ? Figure::Kind::rounded : Figure::Kind::rect, {}, r});
      Step label;
      label.kind = Step::Kind::label;
      if (t == "stamp") {
        const Json* stampObject = part.stamp.is_object() ? &part.stamp : nullptr;
        label.text = stampObject ? json::str(*stampObject, "title").value_or("STAMP") : "STAMP";
        label.bold = true;
        label.align = 0.5;
        label.valign = "middle";
      } else {
        const auto contents = json::asString(part.contents);
        // Missing, empty or non-text contents show the word "Text", so the box is not blank.
        label.text = contents && !contents->empty() ? *contents : "Text";
        const auto align = json::str(part.style, "align").value_or("");
        label.align = align == "center" ? 0.5 : align == "right" ? 1 : 0;
        const auto valign = json::str(part.style, "valign").value_or("");
        label.valign = valign == "middle" || valign == "bottom" ? valign : "top";
      }
      // The text colour falls back to the stroke colour, then to the default Colour.
      label.colour = previewColour(part.style, "color").value_or(stroke.value_or(Colour{}));
      // The size follows the height of the scaled box: 20 high gives 9, 40 would give 18 and is
      // cut to 14, and 10 would give 4.5 and is raised to 6.
      label.fontSize = std::clamp(r.height * 0.45, 6.0, 14.0);
      // Inset by 3 at the sides and 2 above and below; the floor of zero keeps a very small box
      // from getting a negative size.
      label.textRect = Rect{r.x + 3, r.y + 2, std::max(r.width - 6, 0.0), std::max(r.height - 4, 0.0)};
      out.steps.push_back(std::move(label));
    } else if (t == "ellipse" || t == "measureCount") {
      if (rect)
        path.push_back(Figure{Figure::Kind::oval, {}, rectOf(*rect)});
      else
        for (auto p : points) {
          auto c = at(p);
          // Count marks are 8 across in preview units at any scale, centred on their point. They
          // are not part of the bounds, which hold only the points.
          path.push_back(Figure{Figure::Kind::oval, {}, Rect{c.x - 4, c.y - 4, 8, 8}});
        }
    } else if (t == "pen") {
      for (const auto& line : previewPaths(part.geometry)) {
        Figure f;
        for (auto p : line) f.points.push_back(at(p));
        path.push_back(std::move(f));
      }
    } else if (t == "highlight" || t == "underline" || t == "strikeout") {
      std::vector<Figure> bands;
      for (const auto& q : previewQuads(part.geometry)) {
        // All four corners are required, although only the first three are used.
        if (q.size() < 8) continue;
        const Point ul = at({q[0], q[1]}), ur = at({q[2], q[3]}), ll = at({q[4], q[5]});
        // The band is always upright, so a slanted quad is only approximated. At scale 1 the
        // sample quad gives a band 100 wide and 20 high.
        const Rect band{std::min(ul.x, ll.x), std::min(ul.y, ll.y), std::abs(ur.x - ul.x), std::abs(ul.y - ll.y)};
        if (t == "highlight") {
          bands.push_back(Figure{Figure::Kind::rect, {}, band});
          continue;
        }
        // An underline runs 1 inside the edge with the smaller y, a strikeout through the middle.
        const double y = t == "underline" ? band.y + 1 : band.y + band.height / 2;
        path.push_back(Figure{Figure::Kind::open, {{band.x, y}, {band.x + band.width, y}}, {}});
      }
      // Highlights go out here at half alpha and put nothing into path, so the check below ends
      // the part without an outline.
      if (!bands.empty()) fillStep(std::move(bands), fill.value_or(highlightFill()).withAlpha(0.5));
    } else if (rect) {
      // For the types not handled above a rect wins over points when a part holds both.
      path.push_back(Figure{Figure::Kind::rect, {}, rectOf(*rect)});
    } else if (!points.empty()) {
      Figure f;
      f.kind = previewClosedType(t) ? Figure::Kind::closed : Figure::Kind::open;
      for (auto p : points) f.points.push_back(at(p));
      path.push_back(std::move(f));
    }

    if (path.empty()) continue;
    // Text boxes were filled before their label was appended; filling them again here would put
    // the colour after the text. The style's opacity, capped at 1, applies to this fill only and
    // not to the stroke.
    if (fill && !previewTextType(t) && t != "highlight")
      fillStep(path, fill->withAlpha(std::min(json::num(part.style, "opacity").value_or(1.0), 1.0)));
    // A width of zero or less means no outline, except for pen, which would otherwise vanish and
    // is drawn at the 0.75 minimum. A missing width still draws; a missing stroke colour does not.
    if (stroke && !(styleWidth && *styleWidth <= 0 && t != "pen")) strokeStep(path, *stroke, lineWidth, dash);
  }
  return out;
}

}  // namespace quova::ToolChestPreview
