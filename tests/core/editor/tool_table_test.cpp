// The tool table: each tool has one row, reached by its own button and menu entry, and its row
// makes the items of that tool.
#include "editor/tool_table.h"

#include <gtest/gtest.h>

#include <set>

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

template <class Factory>
bool Makes(Tool tool) {
    const auto factory = ToolRowOf(tool).makeFactory(nullptr);
    return dynamic_cast<Factory*>(factory.get()) != nullptr;
}

TEST(ToolTable, EachToolMakesItsOwnItems) {
    EXPECT_TRUE(Makes<PointerItemFactory>(Tool::Pointer));
    EXPECT_TRUE(Makes<HighlightItemFactory>(Tool::Highlight));
    EXPECT_TRUE(Makes<TextItemFactory>(Tool::Text));
    EXPECT_TRUE(Makes<ArrowItemFactory>(Tool::Arrow));
    EXPECT_TRUE(Makes<CropItemFactory>(Tool::Crop));
    EXPECT_TRUE(Makes<PenItemFactory>(Tool::Pen));
    EXPECT_TRUE(Makes<RedactItemFactory>(Tool::Redact));
    EXPECT_TRUE(Makes<StepItemFactory>(Tool::Step));
}

TEST(ToolTable, ButtonsMenuEntriesAndPicturesBelongToOneToolEach) {
    std::set<Tool> tools;
    std::set<int> ids;
    for (const ToolRow& row : ToolTable()) {
        EXPECT_TRUE(tools.insert(row.tool).second);
        EXPECT_EQ(&ToolRowOf(row.tool), &row);
        for (int id : {row.buttonId, row.menuCommand, row.picture, row.selectedPicture}) {
            EXPECT_NE(id, 0);
            EXPECT_TRUE(ids.insert(id).second) << id;
        }
        EXPECT_NE(row.hint, nullptr);
    }
    EXPECT_EQ(tools.size(), 8u);
}

TEST(ToolTable, ColumnOrderIsTheLayoutsTwoColumns) {
    // The layout puts the rows left, right, left...: pointer and highlight share the top row.
    const auto table = ToolTable();
    ASSERT_GE(table.size(), 2u);
    EXPECT_EQ(table[0].buttonId, IDC_BTN_POINTER);
    EXPECT_EQ(table[1].buttonId, IDC_BTN_HIGHLIGHT);
    EXPECT_EQ(table.back().buttonId, IDC_BTN_STEP);
}

}  // namespace
