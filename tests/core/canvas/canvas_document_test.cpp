// The history rules of the document on its own: commits, deletions, undo and redo, the current
// crop they leave, and the step badges' numbers, which are kept up to date step by step rather
// than counted afresh.
#include "canvas/canvas_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas/step_item.h"

namespace canvas_test {
namespace {

// An item of a kind that draws nothing: the document cares only about the kind.
class KindItem final : public CanvasItem {
public:
    explicit KindItem(CanvasItemKind kind) : CanvasItem(nullptr), m_kind(kind) {}
    CanvasItemKind GetKind() const override { return m_kind; }
    void Draw(IPainter& /*painter*/) override {}
    void DrawTracking(IPainter& /*painter*/) override {}

private:
    CanvasItemKind m_kind;
};

class Document : public ::testing::Test {
protected:
    CanvasItem* CommitNew(CanvasItemKind kind) {
        std::unique_ptr<CanvasItem> item;
        if (kind == CanvasItemKind::Step) {
            item = std::make_unique<StepItem>(nullptr);
        } else {
            item = std::make_unique<KindItem>(kind);
        }
        CanvasItem* committed = item.get();
        document.Commit(std::move(item));
        return committed;
    }

    bool Delete(CanvasItem* item) {
        document.Select(item);
        return document.DeleteSelected();
    }

    // The badges' numbers in list order.
    std::vector<int> Numbers() const {
        std::vector<int> numbers;
        for (const auto& item : document.Items()) {
            if (item->GetKind() == CanvasItemKind::Step) {
                numbers.push_back(static_cast<const StepItem&>(*item).m_number);
            }
        }
        return numbers;
    }

    // 1, 2, ... as many as there are badges, and the next badge one more.
    void ExpectCounted(const std::string& where) const {
        const std::vector<int> numbers = Numbers();
        for (size_t i = 0; i < numbers.size(); ++i) {
            ASSERT_EQ(numbers[i], static_cast<int>(i) + 1) << where << ", badge " << i;
        }
        ASSERT_EQ(document.NextStepNumber(), static_cast<int>(numbers.size()) + 1) << where;
    }

    CanvasDocument document;
};

TEST_F(Document, BadgesStayCountedInListOrderThroughEveryKindOfStep) {
    // A long walk of commits, deletions anywhere in the list, undos and redos, with deletions
    // between an undo and its redo so that redone items land where the list has changed.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int i = 0; i < 3000; ++i) {
        const std::string where = "operation " + std::to_string(i);
        switch (next(6)) {
            case 0:
            case 1:
                CommitNew(CanvasItemKind::Step);
                break;
            case 2:
                CommitNew(next(2) == 0 ? CanvasItemKind::Arrow : CanvasItemKind::Crop);
                break;
            case 3:
                document.Undo();
                break;
            case 4:
                document.Redo();
                break;
            default:
                if (!document.Items().empty()) {
                    Delete(document.Items()[next(document.Items().size())].get());
                }
                break;
        }
        ExpectCounted(where);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST_F(Document, ABadgeRedoneAfterAnEarlierDeletionTakesTheNextFreeNumber) {
    CanvasItem* first = CommitNew(CanvasItemKind::Step);
    CommitNew(CanvasItemKind::Step);
    CanvasItem* third = CommitNew(CanvasItemKind::Step);
    ASSERT_TRUE(document.Undo());  // the third badge's commit
    ASSERT_TRUE(Delete(first));    // the redo stays possible
    EXPECT_EQ(Numbers(), std::vector<int>({1}));
    ASSERT_TRUE(document.Redo());
    EXPECT_EQ(document.Items().back().get(), third);
    EXPECT_EQ(Numbers(), std::vector<int>({1, 2}));
    // Taken back in turn, the deletion puts the first badge before the others again.
    ASSERT_TRUE(document.Undo());
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Items().front().get(), first);
    EXPECT_EQ(Numbers(), std::vector<int>({1, 2}));
    EXPECT_EQ(document.RedoCount(), 2u);
}

TEST_F(Document, TheCurrentCropFollowsTheStepsAndADeletedOneLeavesNone) {
    CanvasItem* older = CommitNew(CanvasItemKind::Crop);
    CommitNew(CanvasItemKind::Arrow);
    CanvasItem* newer = CommitNew(CanvasItemKind::Crop);
    CommitNew(CanvasItemKind::Step);
    EXPECT_EQ(document.Crop(), newer);

    ASSERT_TRUE(Delete(newer));
    EXPECT_EQ(document.Crop(), nullptr);    // the older crop does not take its place
    EXPECT_EQ(document.Selected(), older);  // the first item
    EXPECT_TRUE(older->m_selected);

    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Crop(), newer);
    EXPECT_EQ(document.Selected(), newer);  // back as it went
    EXPECT_FALSE(older->m_selected);

    ASSERT_TRUE(document.Undo());  // the badge
    ASSERT_TRUE(document.Undo());  // the newer crop's commit
    EXPECT_EQ(document.Crop(), older);
    EXPECT_FALSE(document.IsCommitted(newer));

    ASSERT_TRUE(document.Redo());
    EXPECT_EQ(document.Crop(), newer);
    EXPECT_TRUE(document.IsCommitted(newer));
    EXPECT_FALSE(newer->m_selected);  // a commit comes back unselected
}

TEST_F(Document, ACommitForgetsTheRedoAndHistoryEndsAreNoSteps) {
    EXPECT_FALSE(document.Undo());
    EXPECT_FALSE(document.Redo());
    EXPECT_FALSE(document.DeleteSelected());  // nothing selected

    CommitNew(CanvasItemKind::Arrow);
    CommitNew(CanvasItemKind::Step);
    ASSERT_TRUE(document.Undo());
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.RedoCount(), 2u);
    CommitNew(CanvasItemKind::Step);
    EXPECT_EQ(document.RedoCount(), 0u);
    EXPECT_FALSE(document.Redo());
    EXPECT_EQ(Numbers(), std::vector<int>({1}));

    // An item that is not in the list is no deletion: the selection just goes.
    KindItem stray(CanvasItemKind::Arrow);
    document.Select(&stray);
    EXPECT_FALSE(document.DeleteSelected());
    EXPECT_EQ(document.Selected(), nullptr);
    EXPECT_FALSE(stray.m_selected);
}

TEST_F(Document, ForEachItemReachesTheItemsTheHistoryHolds) {
    CanvasItem* kept = CommitNew(CanvasItemKind::Arrow);
    CanvasItem* deleted = CommitNew(CanvasItemKind::Arrow);
    CanvasItem* undone = CommitNew(CanvasItemKind::Step);
    ASSERT_TRUE(document.Undo());
    ASSERT_TRUE(Delete(deleted));
    std::vector<const CanvasItem*> visited;
    document.ForEachItem([&visited](CanvasItem& item) { visited.push_back(&item); });
    EXPECT_EQ(visited, std::vector<const CanvasItem*>({kept, deleted, undone}));
}

}  // namespace
}  // namespace canvas_test
