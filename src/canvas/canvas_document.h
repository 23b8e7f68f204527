// What the user made of one capture: the picture, the committed items in drawing order, the
// current crop, the selection, the step badges' numbers and the history of undo and redo.
//
// Items are committed in drawing order (first = bottom). Crop items stay in that list, but only
// the current crop (the newest one that was committed or redone and not deleted) cuts exports.
// Step badges are numbered 1, 2, 3, ... in the order of the list, whatever was deleted, undone
// or redone.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "canvas/canvas_item.h"
#include "canvas/canvas_picture.h"

class CanvasDocument {
public:
    using ItemList = std::vector<std::unique_ptr<CanvasItem>>;

    CanvasDocument() = default;
    ~CanvasDocument();
    CanvasDocument(const CanvasDocument&) = delete;
    CanvasDocument& operator=(const CanvasDocument&) = delete;

    // A new capture: the old picture, every item and the whole history go.
    void SetPicture(std::unique_ptr<ICanvasPicture> picture);
    // Destroys every item, committed or held by the history, and the history; the picture
    // stays.
    void Clear();

    // Appends the item, selects it and forgets what could be redone: a step undo takes back.
    void Commit(std::unique_ptr<CanvasItem> item);
    // Undo takes back the newest step, a commit or a deletion; redo does the newest step undone
    // again. False when there was none. Moving and resizing are not steps.
    bool Undo();
    bool Redo();
    // Deletes the selected item, a step undo brings back, and selects the first item. What
    // could be redone stays so. False when no committed item was selected.
    bool DeleteSelected();

    // Makes the item the selected one (null: no selection), moving the selected flag.
    void Select(CanvasItem* item);
    bool IsCommitted(const CanvasItem* item) const;

    // Null without a picture.
    const ICanvasPicture* Picture() const { return m_picture.get(); }
    const ItemList& Items() const { return m_items; }
    CanvasItem* Selected() const { return m_selected; }
    // The current crop, or null.
    CanvasItem* Crop() const { return m_crop; }
    // The steps redo can do again.
    size_t RedoCount() const { return m_redo.size(); }
    // The number the next step badge gets: one more than the badges committed.
    int NextStepNumber() const { return m_stepCount + 1; }
    // Every item the document holds: the committed ones in order, then those the history holds
    // out of the list (a commit undone, a deletion done).
    void ForEachItem(const std::function<void(CanvasItem&)>& visit) const;

private:
    // One step of the history: an item committed or deleted. While the item is out of the list
    // (a commit undone, a deletion done) the step holds it.
    struct HistoryStep {
        bool deletion = false;
        CanvasItem* item = nullptr;
        std::unique_ptr<CanvasItem> held;
        size_t index = 0;                  // where the item stood in the list
        CanvasItem* cropBefore = nullptr;  // the current crop before the step was done
    };
    using History = std::vector<HistoryStep>;

    // The current crop once the step is done: a committed crop becomes it, and a deleted one
    // leaves none (an older crop does not take its place).
    static CanvasItem* CropAfter(const HistoryStep& step);
    // Where the item stands in the list, looked for at `expected` first; the list's size when
    // it is not there.
    size_t IndexOf(const CanvasItem* item, size_t expected) const;
    // Takes the step's item out of the list into the step; `expected` is where it should stand.
    void TakeOut(HistoryStep& step, size_t expected);
    // Puts the step's item back into the list, at its old place for a deletion.
    void PutBack(HistoryStep& step);
    // The badges after `index` move by `delta` when a badge before them comes or goes.
    void ShiftNumbersFrom(size_t index, int delta);
    // Destroys the items the steps hold, the first step's first.
    static void DestroyHistory(History& history);

    std::unique_ptr<ICanvasPicture> m_picture;
    ItemList m_items;
    CanvasItem* m_selected = nullptr;  // not owned; in m_items
    CanvasItem* m_crop = nullptr;      // not owned; in m_items
    History m_done;                    // the last step was done most recently
    History m_redo;                    // the last step was undone most recently
    int m_stepCount = 0;               // the badges in m_items
};
