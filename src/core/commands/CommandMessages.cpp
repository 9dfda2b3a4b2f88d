/*
 * Reads engine messages into plain values and turns refusals into a beep or an alert on the
 * window. A malformed region or calibration gives an empty result, while a context request falls
 * back to a default field by field. The functions keep no state and reach the window through the
 * CommandDocument they are given.
 */
#include "core/commands/CommandMessages.hpp"

#include "core/sets/FeatureBodies.hpp"

namespace quova::CommandMessages {

namespace {
// An empty list passes and the length is not checked, so a caller that needs four numbers must
// count them itself.
bool numbers(const Json& list) {
  if (!list.is_array()) return false;
  for (const auto& v : list)
    if (!v.is_number()) return false;
  return true;
}
std::int64_t sheet(const Json& body, std::int64_t currentPage) {
  return json::integer(body, "pageIndex").value_or(currentPage);
}
}  // namespace

std::optional<ScaleRegion> viewport(const Json& body, std::int64_t currentPage) {
  const Json* rect = json::array(body, "rect");
  if (!rect || !numbers(*rect)) return std::nullopt;
  return ScaleRegion{sheet(body, currentPage), *rect};
}

std::optional<Calibration> calibrate(const Json& body, std::int64_t currentPage) {
  const Json* points = json::array(body, "points");
  if (!points) return std::nullopt;
  for (const auto& p : *points)
    if (!numbers(p)) return std::nullopt;
  return Calibration{sheet(body, currentPage), *points};
}

ContextRequest context(const Json& body) {
  ContextRequest r;
  r.x = json::num(body, "x").value_or(0);
  r.y = json::num(body, "y").value_or(0);
  r.ids = json::strings(body, "ids").value_or(std::vector<std::string>{});
  r.text = json::str(body, "text");
  return r;
}

void typedLength(CommandDocument& doc, const Json& body) {
  if (json::boolean(body, "ok") == false) doc.beep();
}

void cutout(CommandDocument& doc, const Json& body) {
  // The look-up is compared with false because an empty optional differs from false: a message
  // without "ok" counts as no refusal.
  if (json::boolean(body, "ok") != false) return;
  doc.beep();
  if (doc.showsSheet()) return;
  doc.alert("Couldn't cut out", FeatureBodies::cutoutDetail(json::str(body, "reason")));
}

void dynamicFill(CommandDocument& doc, const Json& body) {
  if (json::boolean(body, "ok") != false) return;
  // The beep comes before the dialog check, so a refusal is still heard when the alert is held
  // back.
  doc.beep();
  if (doc.showsSheet()) return;
  auto reason = json::str(body, "reason");
  doc.alert("Couldn't fill the region",
            reason && !reason->empty() ? *reason : std::string("The drawing's lines do not close a region there."));
}

}  // namespace quova::CommandMessages
