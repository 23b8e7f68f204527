// Long sessions on one capture: thousands of items, and undo and redo taken all the way down and
// back up, leave the canvas exactly as the steps say, without a dangling selection or crop.
#include <gtest/gtest.h>

#include "canvas_fixture.h"

namespace canvas_test {
namespace {

constexpr int kSteps = 10000;

class CanvasStress : public CanvasTest {
protected:
    // Commits `count` items, every tool in turn and every tenth a crop, each at its own place.
    void CommitMany(int count) {
        for (int i = 0; i < count; ++i) {
            const Point from{i % 700, (i / 700) % 500};
            const Point to{from.x + 20 + i % 13, from.y + 15 + i % 7};
            switch (i % 10) {
                case 9:
                    Commit<CropItemFactory>(from, to);
                    break;
                case 0:
                case 3:
                case 6:
                    Commit<HighlightItemFactory>(from, to);
                    break;
                case 1:
                case 4:
                case 7:
                    Commit<ArrowItemFactory>(from, to);
                    break;
                default:
                    UseTool<PenItemFactory>();
                    Drag({from, {from.x + 5, to.y}, to});
                    break;
            }
        }
    }

    // The newest crop among the committed items, as the canvas must track it.
    CanvasItem* NewestCrop() const {
        const auto& items = canvas.GetItems();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if ((*it)->IsCrop()) {
                return it->get();
            }
        }
        return nullptr;
    }

    void ExpectConsistent() const {
        EXPECT_EQ(canvas.GetCrop(), NewestCrop());
        if (CanvasItem* selected = canvas.GetSelected()) {
            EXPECT_TRUE(canvas.IsCommitted(selected));
            EXPECT_TRUE(selected->m_selected);
        }
    }
};

TEST_F(CanvasStress, TenThousandUndoStepsAndTheirRedoRestoreEveryItemInOrder) {
    GivePicture(7680, 4320);
    CommitMany(kSteps);
    ASSERT_EQ(canvas.GetItems().size(), static_cast<size_t>(kSteps));
    std::vector<const CanvasItem*> drawn;
    for (const auto& item : canvas.GetItems()) {
        drawn.push_back(item.get());
    }

    for (int i = 0; i < kSteps; ++i) {
        canvas.Undo();
        if (i % 997 == 0) {
            ExpectConsistent();
        }
    }
    EXPECT_TRUE(canvas.GetItems().empty());
    EXPECT_EQ(canvas.GetRedoCount(), static_cast<size_t>(kSteps));
    EXPECT_EQ(canvas.GetSelected(), nullptr);
    EXPECT_EQ(canvas.GetCrop(), nullptr);
    canvas.Undo();  // one more than there is: nothing happens
    EXPECT_EQ(canvas.GetRedoCount(), static_cast<size_t>(kSteps));

    for (int i = 0; i < kSteps; ++i) {
        canvas.Redo();
        if (i % 997 == 0) {
            ExpectConsistent();
        }
    }
    canvas.Redo();
    ASSERT_EQ(canvas.GetItems().size(), static_cast<size_t>(kSteps));
    for (int i = 0; i < kSteps; ++i) {
        EXPECT_EQ(canvas.GetItems()[i].get(), drawn[i]) << "item " << i;
    }
    ExpectConsistent();
    EXPECT_EQ(canvas.GetRedoCount(), 0u);

    // The export covers the newest crop; the scene draws every item that is not a crop.
    Rect exported;
    ASSERT_TRUE(canvas.GetExportRect(exported));
    EXPECT_EQ(exported, NewestCrop()->GetRect());
}

TEST_F(CanvasStress, UndoAndRedoBackAndForthTenThousandTimesAroundCropsAndDeletes) {
    GivePicture();
    CommitMany(50);
    for (int i = 0; i < kSteps; ++i) {
        // Down three, up two: the history walks down to empty and keeps bouncing there.
        if (i % 5 < 3) {
            canvas.Undo();
        } else {
            canvas.Redo();
        }
        if (i % 501 == 0) {
            ExpectConsistent();
        }
    }
    // Three undos from two items or fewer empty the list, and the two redos bring two back.
    EXPECT_EQ(canvas.GetItems().size(), 2u);
    EXPECT_EQ(canvas.GetRedoCount(), 48u);
    while (canvas.GetRedoCount() > 0) {
        canvas.Redo();
    }
    ExpectConsistent();
    ASSERT_NE(canvas.GetCrop(), nullptr);
    // Deleting the current crop does not bring an older one back; a new item ends the redo.
    canvas.SelectItem(canvas.GetCrop());
    canvas.DeleteSelected();
    EXPECT_EQ(canvas.GetCrop(), nullptr);
    EXPECT_NE(NewestCrop(), nullptr);
    canvas.Undo();
    const size_t kept = canvas.GetItems().size();
    Commit<ArrowItemFactory>({1, 1}, {30, 30});
    EXPECT_EQ(canvas.GetRedoCount(), 0u);
    EXPECT_EQ(canvas.GetItems().size(), kept + 1);
    EXPECT_EQ(canvas.GetSelected(), canvas.GetItems().back().get());

    // A new capture drops everything at once.
    GivePicture();
    EXPECT_TRUE(canvas.GetItems().empty());
    EXPECT_EQ(canvas.GetRedoCount(), 0u);
    EXPECT_EQ(canvas.GetSelected(), nullptr);
    EXPECT_EQ(canvas.GetCrop(), nullptr);
}

}  // namespace
}  // namespace canvas_test
