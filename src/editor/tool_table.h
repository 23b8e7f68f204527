// The editor's tools, one row each: everything the editor needs to offer a tool (its button in
// the right column with the button's pictures, its hint, its entry in the picture's context menu)
// and the factory of the items it draws. The column, the hints, the menu commands and the choice
// of a tool all read this table; adding a tool is a row here, the item's own files and its
// pictures.
#pragma once

#include <memory>
#include <span>

class IItemHost;
class CanvasItemFactory;

enum class Tool { Pointer, Highlight, Text, Arrow, Crop, Pen, Redact, Step };

struct ToolRow {
    Tool tool;
    int buttonId;         // the tool's button in the column
    int menuCommand;      // its entry in the picture's context menu
    int picture;          // the button's picture, resource id at 100 %; the scaled ones follow it
    int selectedPicture;  // the same while the tool is chosen
    const wchar_t* hint;  // the tooltip of the button
    std::unique_ptr<CanvasItemFactory> (*makeFactory)(IItemHost* host);
};

// In the column's order: two buttons a row, left then right, top to bottom.
std::span<const ToolRow> ToolTable();

// The row of a tool; every tool has one.
const ToolRow& ToolRowOf(Tool tool);

// The tool a run starts with.
inline constexpr Tool kStartingTool = Tool::Crop;
