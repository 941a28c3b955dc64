#pragma once
// What the pointer is doing in the views between a press and its release:
// nothing, pulling the selection's end, or moving an edge of the selected
// syllable. Each drag keeps the pointer's x of the last redraw, so the tick
// redraws only when the pointer has moved; an edge drag keeps the syllable
// table as it was when the drag began, so that the whole drag is one undo step.

#include <cstdint>
#include <variant>

#include "project/document_snapshot.h"

namespace talvoro::ui {

struct NoDrag {};

struct SelectionDrag {
  std::int32_t drawnX = 0;
};

struct SyllableEdgeDrag {
  enum class Edge { start, end };
  Edge edge = Edge::start;
  DocumentSnapshot before;
  std::int32_t drawnX = 0;
};

using PointerGesture = std::variant<NoDrag, SelectionDrag, SyllableEdgeDrag>;

// The x a drag was last drawn at; nothing while no drag goes on.
inline std::int32_t* drawnDragX(PointerGesture& gesture) {
  if (auto* selection = std::get_if<SelectionDrag>(&gesture)) return &selection->drawnX;
  if (auto* edge = std::get_if<SyllableEdgeDrag>(&gesture)) return &edge->drawnX;
  return nullptr;
}

}  // namespace talvoro::ui
