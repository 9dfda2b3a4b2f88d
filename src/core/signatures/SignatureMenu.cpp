#include "core/signatures/SignatureMenu.hpp"

#include <algorithm>
#include <cctype>

namespace quova::SignatureMenu {

std::vector<Item> items(const std::vector<Json>& saved, bool dateBeside, bool usable) {
  using K = Item::Kind;
  std::vector<Item> out;
  for (const auto& e : saved) out.push_back({K::signature, json::str(e, "name").value_or("Signature"), usable, false, e});
  if (saved.empty()) out.push_back({K::note, "No Signatures Yet", false, false, nullptr});
  out.push_back({K::separator, "", true, false, nullptr});
  out.push_back({K::dateBeside, "Date Beside Signature", true, dateBeside, nullptr});
  out.push_back({K::separator, "", true, false, nullptr});
  out.push_back({K::add, "Add Signature\u2026", usable, false, nullptr});
  return out;
}

std::string signerName(const LaunchArgs& args) {
  auto next = args.after("--signature");
  if (!next || next->empty() || next->front() == '-') return std::string(sampleSigner);
  std::string lower = *next;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.size() >= 4 && lower.ends_with(".pdf")) return std::string(sampleSigner);
  return *next;
}

const std::string_view devScript =
    "window.quova.select([]);"
    "const had = window.quova.model.all().filter((m) => m.type === 'snapshot' && m.signature && m.image)"
    ".map((m) => m.signature.name + '/' + m.signature.kind).join(',') || 'none';"
    "const id = await window.quova.placeSignature(entry, null, { date: true });"
    "if (!id) return 'not placed';"
    "const all = window.quova.model.all();"
    "const placed = all.find((m) => m.id === id);"
    "const parts = all.filter((m) => m.id === id || (placed.group && m.group === placed.group));"
    "if (flatten) window.quova.flatten(parts.map((m) => m.id));"
    "await window.quova.save();"
    "const rect = placed.geometry.rect.map((v) => v.toFixed(1)).join(',');"
    "return id + ' ' + rect + ' ' + parts.map((m) => m.type + ':' + (m.type === 'text' ? m.contents : m.subject))"
    ".join(' ') + ' had ' + had;";

}  // namespace quova::SignatureMenu
