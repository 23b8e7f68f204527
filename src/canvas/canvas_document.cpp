#include "canvas/canvas_document.h"

#include <algorithm>

#include "canvas/step_item.h"

namespace {

// Destroys every item, first element first. The list is emptied before any item goes, so
// nothing an item does while it is destroyed can reach a half-destroyed list.
void DestroyFromFront(CanvasDocument::ItemList& list) {
    CanvasDocument::ItemList doomed;
    doomed.swap(list);
    for (auto& item : doomed) {
        item.reset();
    }
}

StepItem* AsStep(CanvasItem* item) {
    return item->GetKind() == CanvasItemKind::Step ? static_cast<StepItem*>(item) : nullptr;
}

}  // namespace

CanvasDocument::~CanvasDocument() {
    Clear();
}

void CanvasDocument::SetPicture(std::unique_ptr<ICanvasPicture> picture) {
    m_picture = std::move(picture);
    // Steps taken on the old picture mean nothing on the new one.
    Clear();
}

void CanvasDocument::Clear() {
    m_selected = nullptr;
    m_crop = nullptr;
    DestroyFromFront(m_items);
    m_stepCount = 0;
    DestroyHistory(m_done);
    DestroyHistory(m_redo);
}

void CanvasDocument::Commit(std::unique_ptr<CanvasItem> item) {
    if (!item) {
        return;
    }
    HistoryStep step;
    step.item = item.get();
    step.index = m_items.size();
    step.cropBefore = m_crop;
    if (StepItem* badge = AsStep(item.get())) {
        badge->m_number = ++m_stepCount;
    }
    m_items.push_back(std::move(item));
    Select(step.item);
    m_crop = CropAfter(step);
    m_done.push_back(std::move(step));
    DestroyHistory(m_redo);
}

bool CanvasDocument::Undo() {
    if (m_done.empty()) {
        return false;
    }
    HistoryStep step = std::move(m_done.back());
    m_done.pop_back();
    if (step.deletion) {
        PutBack(step);
        // The item comes back as it went: selected.
        Select(step.item);
    } else {
        // With every later step undone a commit is mostly the list's last item; a deletion
        // done between an undo and its redo can leave it lower.
        TakeOut(step, m_items.empty() ? 0 : m_items.size() - 1);
    }
    m_crop = step.cropBefore;
    m_redo.push_back(std::move(step));
    return true;
}

bool CanvasDocument::Redo() {
    if (m_redo.empty()) {
        return false;
    }
    HistoryStep step = std::move(m_redo.back());
    m_redo.pop_back();
    if (step.deletion) {
        TakeOut(step, step.index);
        if (m_selected == nullptr && !m_items.empty()) {
            Select(m_items.front().get());
        }
    } else {
        // A commit comes back unselected.
        PutBack(step);
    }
    m_crop = CropAfter(step);
    m_done.push_back(std::move(step));
    return true;
}

bool CanvasDocument::DeleteSelected() {
    if (m_selected == nullptr) {
        return false;
    }
    const size_t index = IndexOf(m_selected, m_items.size());
    if (index == m_items.size()) {
        Select(nullptr);
        return false;
    }
    HistoryStep step;
    step.deletion = true;
    step.item = m_selected;
    step.cropBefore = m_crop;
    TakeOut(step, index);
    m_crop = CropAfter(step);
    m_done.push_back(std::move(step));
    if (!m_items.empty()) {
        Select(m_items.front().get());
    }
    return true;
}

void CanvasDocument::Select(CanvasItem* item) {
    if (m_selected != nullptr) {
        m_selected->m_selected = false;
    }
    m_selected = item;
    if (item != nullptr) {
        item->m_selected = true;
    }
}

bool CanvasDocument::IsCommitted(const CanvasItem* item) const {
    return IndexOf(item, m_items.size()) != m_items.size();
}

void CanvasDocument::ForEachItem(const std::function<void(CanvasItem&)>& visit) const {
    for (const auto& item : m_items) {
        visit(*item);
    }
    for (const History* history : {&m_done, &m_redo}) {
        for (const HistoryStep& step : *history) {
            if (step.held) {
                visit(*step.held);
            }
        }
    }
}

CanvasItem* CanvasDocument::CropAfter(const HistoryStep& step) {
    if (step.deletion) {
        return step.cropBefore == step.item ? nullptr : step.cropBefore;
    }
    return step.item->IsCrop() ? step.item : step.cropBefore;
}

size_t CanvasDocument::IndexOf(const CanvasItem* item, size_t expected) const {
    if (expected < m_items.size() && m_items[expected].get() == item) {
        return expected;
    }
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [item](const auto& entry) { return entry.get() == item; });
    return static_cast<size_t>(it - m_items.begin());
}

void CanvasDocument::TakeOut(HistoryStep& step, size_t expected) {
    const size_t index = IndexOf(step.item, expected);
    if (index == m_items.size()) {
        return;
    }
    if (step.item == m_selected) {
        Select(nullptr);
    }
    // A text panel left open would float over a picture the item is no longer on.
    step.item->EndEdit();
    step.index = index;
    step.held = std::move(m_items[index]);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    if (AsStep(step.item) != nullptr) {
        --m_stepCount;
        ShiftNumbersFrom(index, -1);
    }
}

void CanvasDocument::PutBack(HistoryStep& step) {
    if (!step.held) {
        return;
    }
    const size_t index = step.deletion ? std::min(step.index, m_items.size()) : m_items.size();
    if (StepItem* badge = AsStep(step.item)) {
        // The badge takes the number of the first badge after its place, which moves up one;
        // with none after it, it is the last.
        badge->m_number = m_stepCount + 1;
        for (size_t i = index; i < m_items.size(); ++i) {
            if (const StepItem* next = AsStep(m_items[i].get())) {
                badge->m_number = next->m_number;
                break;
            }
        }
        ShiftNumbersFrom(index, 1);
        ++m_stepCount;
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(step.held));
}

void CanvasDocument::ShiftNumbersFrom(size_t index, int delta) {
    for (size_t i = index; i < m_items.size(); ++i) {
        if (StepItem* badge = AsStep(m_items[i].get())) {
            badge->m_number += delta;
        }
    }
}

void CanvasDocument::DestroyHistory(History& history) {
    History doomed;
    doomed.swap(history);
    for (HistoryStep& step : doomed) {
        step.held.reset();
    }
}
