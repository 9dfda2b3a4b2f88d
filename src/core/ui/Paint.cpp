/*
 * Searches a paint list by layer name; the pointer refers into the caller's list.
 */
#include "core/ui/Paint.hpp"

namespace quova {

const PaintOp* findLayer(const PaintList& ops, std::string_view layer) {
  for (const auto& op : ops) {
    if (op.layer == layer) return &op;
  }
  return nullptr;
}

}  // namespace quova
