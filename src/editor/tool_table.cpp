/*
 * Keeps the tools in one constant array, handed out whole or searched for a single row. Reading it
 * creates nothing: a factory comes into being only when a caller runs the row's makeFactory with a
 * host. That caller then owns the factory.
 */
#include "editor/tool_table.h"

#include "canvas/arrow_item.h"
#include "canvas/crop_item.h"
#include "canvas/highlight_item.h"
#include "canvas/pen_item.h"
#include "canvas/pointer_item.h"
#include "canvas/redact_item.h"
#include "canvas/step_item.h"
#include "canvas/text_item.h"
#include "resources/resource.h"

namespace {

// Gives every factory type the same function signature, so that a plain pointer to it fits in a
// row.
template <class Factory>
std::unique_ptr<CanvasItemFactory> Make(IItemHost* host) {
    return std::make_unique<Factory>(host);
}

// Order counts here: it is the column's order, and the first row is also the fallback of
// ToolRowOf.
constexpr ToolRow kTools[] = {
    {Tool::Pointer, IDC_BTN_POINTER, ID_CTX_POINTER, IDB_POINTER, IDB_POINTER_SEL,
     L"Pointer: select, move and resize what you drew", &Make<PointerItemFactory>},
    {Tool::Highlight, IDC_BTN_HIGHLIGHT, ID_CTX_HIGHLIGHT, IDB_HIGHLIGHT, IDB_HIGHLIGHT_SEL,
     L"Highlight: frame a part of the picture", &Make<HighlightItemFactory>},
    {Tool::Text, IDC_BTN_TEXT, ID_CTX_TEXT, IDB_TEXT, IDB_TEXT_SEL, L"Text: write a comment",
     &Make<TextItemFactory>},
    {Tool::Arrow, IDC_BTN_ARROW, ID_CTX_ARROW, IDB_ARROW, IDB_ARROW_SEL,
     L"Arrow: point at something", &Make<ArrowItemFactory>},
    {Tool::Crop, IDC_BTN_CROP, ID_CTX_CROP, IDB_CROP, IDB_CROP_SEL,
     L"Crop: keep only a part of the picture", &Make<CropItemFactory>},
    {Tool::Pen, IDC_BTN_PEN, ID_CTX_PEN, IDB_PEN, IDB_PEN_SEL, L"Pen: draw freehand",
     &Make<PenItemFactory>},
    {Tool::Redact, IDC_BTN_REDACT, ID_CTX_REDACT, IDB_REDACT, IDB_REDACT_SEL,
     L"Redact: hide a part of the picture under an opaque box", &Make<RedactItemFactory>},
    {Tool::Step, IDC_BTN_STEP, ID_CTX_STEP, IDB_STEP, IDB_STEP_SEL,
     L"Step: number the steps, one click each", &Make<StepItemFactory>},
};

}  // namespace

std::span<const ToolRow> ToolTable() {
    // A view of the static array, valid for the whole run.
    return kTools;
}

const ToolRow& ToolRowOf(Tool tool) {
    for (const ToolRow& row : kTools) {
        // Matched by value, so the rows need not follow the enum's order.
        if (row.tool == tool) {
            return row;
        }
    }
    return kTools[0];
}
