#include "canvas/canvas_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The picture area of a paint is grown by this much beyond the exact inverse of the update
// rectangle: rounding the inverse can fall short of the update rectangle by up to half a
// picture pixel, and a scaled copy reads the neighbours of its edge pixels.
constexpr int kPaintMargin = 2;

// The picture rows a scaled copy of a strip may read beyond the strip's own rows: a screen
// pixel samples the picture around where it lands, which spreads over more rows the smaller the
// picture is shown. At actual size a copy reads each pixel alone.
int StripOverlap(const ViewTransform& view) {
    const float zoom = view.ZoomY();
    if (view.ZoomX() == 1.0f && zoom == 1.0f) {
        return 0;
    }
    if (!(zoom > 0.0f) || !std::isfinite(zoom)) {
        return kPaintMargin;
    }
    return kPaintMargin + static_cast<int>(std::min(std::ceil(2.0f / zoom), 1e6f));
}

int ClampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

Rect PictureRect(const ICanvasPicture& picture) {
    return {0, 0, picture.Width(), picture.Height()};
}

}  // namespace

Rect CanvasRenderer::PaintArea(const Rect& update, const ViewTransform& view) const {
    const ICanvasPicture* picture = m_document.Picture();
    if (picture == nullptr) {
        return {};
    }
    const Point a = view.ToPicture(update.TopLeft());
    const Point b = view.ToPicture({update.right, update.bottom});
    const int64_t left = a.x;
    const int64_t top = a.y;
    const int64_t right = left + std::llabs(static_cast<int64_t>(b.x) - a.x);
    const int64_t bottom = top + std::llabs(static_cast<int64_t>(b.y) - a.y);
    const Rect area{ClampToInt(left - kPaintMargin), ClampToInt(top - kPaintMargin),
                    ClampToInt(right + kPaintMargin), ClampToInt(bottom + kPaintMargin)};
    return IntersectRect(area, PictureRect(*picture));
}

Rect CanvasRenderer::SurfaceArea(const Rect& rect, const ViewTransform& view) {
    if (rect.IsEmpty()) {
        return {};
    }
    // zoom x picture - scroll, outward to whole pixels, and the pixels a scaled copy lets the
    // edge's picture pixels reach.
    const double zoomX = view.ZoomX();
    const double zoomY = view.ZoomY();
    const double left = zoomX * rect.left - view.ScrollX();
    const double right = zoomX * rect.right - view.ScrollX();
    const double top = zoomY * rect.top - view.ScrollY();
    const double bottom = zoomY * rect.bottom - view.ScrollY();
    const auto whole = [](double value) {
        return std::isfinite(value) ? std::clamp(value, -1e9, 1e9) : 0.0;
    };
    const int margin = view.ZoomX() == 1.0f && view.ZoomY() == 1.0f ? 0 : kPaintMargin;
    return {static_cast<int>(std::floor(whole(std::min(left, right)))) - margin,
            static_cast<int>(std::floor(whole(std::min(top, bottom)))) - margin,
            static_cast<int>(std::ceil(whole(std::max(left, right)))) + margin,
            static_cast<int>(std::ceil(whole(std::max(top, bottom)))) + margin};
}

void CanvasRenderer::Render(const Rect& update, ICanvasComposer& composer,
                            const ViewTransform& view, CanvasItem* shape) const {
    if (m_document.Picture() == nullptr) {
        return;
    }
    // Where each committed item draws, worked out once for all the parts: a part composes only
    // the items that reach into it.
    std::vector<Rect> outlines;
    outlines.reserve(m_document.Items().size());
    for (const auto& item : m_document.Items()) {
        ItemOutline outline;
        item->GetOutline(outline);
        Rect bounds = outline.veil;
        for (const Rect& band : outline.bands) {
            bounds = UnionRect(bounds, band);
        }
        outlines.push_back(bounds);
    }
    const std::vector<Rect> parts = composer.UpdateParts();
    if (parts.empty()) {
        RenderPart(update, composer, view, shape, outlines);
        return;
    }
    for (const Rect& part : parts) {
        const Rect inUpdate = IntersectRect(part, update);
        if (!inUpdate.IsEmpty()) {
            RenderPart(inUpdate, composer, view, shape, outlines);
        }
    }
}

void CanvasRenderer::RenderPart(const Rect& update, ICanvasComposer& composer,
                                const ViewTransform& view, CanvasItem* shape,
                                const std::vector<Rect>& outlines) const {
    const Rect area = PaintArea(update, view);
    if (area.IsEmpty()) {
        return;
    }
    const ICanvasPicture& picture = *m_document.Picture();
    // Right after a capture nothing lies over the picture: its pixels go to the screen as they
    // are, and the picture-sized compose buffer is made only once something is drawn.
    if (!HasScreenItems(shape) && composer.PresentPicture(picture, area, view)) {
        return;
    }
    // A composition as tall as a big picture would keep as many bytes again beside it, and a
    // scaled copy of it makes passing copies of that size: a tall area goes in strips. Each
    // scaled strip is composed with rows of its neighbours on either side, so that the copy
    // samples there what a whole composition would hold, and shows only its own rows.
    const int limit = std::max(1, composer.MaxComposeRows(picture));
    const int margin = std::min(StripOverlap(view), (limit - 1) / 2);
    const int step = area.Height() <= limit ? area.Height() : limit - 2 * margin;
    for (int top = area.top; top < area.bottom; top += step) {
        const Rect shown{area.left, top, area.right, std::min(area.bottom, top + step)};
        const Rect composed{area.left, std::max(area.top, top - margin), area.right,
                            std::min(area.bottom, shown.bottom + margin)};
        IPainter* painter = composer.BeginCompose(picture, composed);
        if (painter == nullptr) {
            return;
        }
        painter->DrawPicture(picture, composed, composed.TopLeft());
        DrawScreenItems(*painter, composed, shape, outlines);
        composer.Present(composed, shown, view);
    }
}

bool CanvasRenderer::HasScreenItems(const CanvasItem* shape) const {
    for (const auto& item : m_document.Items()) {
        if (!item->IsCrop()) {
            return true;
        }
    }
    return shape != nullptr || m_document.Crop() != nullptr || m_document.Selected() != nullptr;
}

void CanvasRenderer::DrawScreenItems(IPainter& painter, const Rect& area, CanvasItem* shape,
                                     const std::vector<Rect>& outlines) const {
    const CanvasDocument::ItemList& items = m_document.Items();
    for (const bool redactions : {true, false}) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i]->IsCrop() && items[i]->IsRedaction() == redactions &&
                !IntersectRect(outlines[i], area).IsEmpty()) {
                items[i]->Draw(painter);
            }
        }
    }
    if (shape != nullptr) {
        shape->Draw(painter);
    }
    if (CanvasItem* crop = m_document.Crop()) {
        crop->Draw(painter);
    }
    if (CanvasItem* selected = m_document.Selected()) {
        selected->DrawHandles(painter);
    }
}

bool CanvasRenderer::GetExportRect(Rect& rect) const {
    const ICanvasPicture* picture = m_document.Picture();
    if (picture == nullptr) {
        return false;
    }
    rect = m_document.Crop() != nullptr ? m_document.Crop()->GetRect() : PictureRect(*picture);
    return true;
}

bool CanvasRenderer::DrawExportScene(IPainter& painter, const RedactionCheck& check) const {
    Rect output;
    if (!GetExportRect(output)) {
        return false;
    }
    const ICanvasPicture& picture = *m_document.Picture();
    const Rect source = IntersectRect(output, PictureRect(picture));
    if (!source.IsEmpty()) {
        painter.DrawPicture(picture, source, source.TopLeft());
    }
    const CanvasDocument::ItemList& items = m_document.Items();
    // Redactions first: every other item is drawn over them. Their boxes are checked before
    // anything else can cover a part of one.
    for (const auto& item : items) {
        if (item->IsRedaction()) {
            item->Draw(painter);
        }
    }
    for (const auto& item : items) {
        if (item->IsRedaction() && !item->GetRect().IsEmpty() &&
            !check(item->GetRect(), item->DrawnArgb())) {
            return false;
        }
    }
    for (const auto& item : items) {
        if (!item->IsCrop() && !item->IsRedaction()) {
            item->Draw(painter);
        }
    }
    return true;
}
