#include "canvas/gdiplus_painter_win.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "canvas/badge_layout.h"
#include "canvas/canvas_picture.h"
#include "canvas/text_coverage.h"
#include "canvas/text_font_win.h"
#include "canvas/view_transform.h"
#include "win32/bitmap_win.h"

namespace {

// Every picture pixel drawn is opaque, whatever its fourth byte held.
constexpr uint32_t kOpaque = 0xFF000000u;
// Any size: only the family of the font is used.
constexpr int kBadgeFontProbeHeight = 16;

Gdiplus::Rect ToGdiplus(const Rect& r) {
    return Gdiplus::Rect(r.left, r.top, r.Width(), r.Height());
}

Gdiplus::Color ToColor(uint32_t argb) {
    return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb));
}

}  // namespace

GdiplusPainter::GdiplusPainter(Gdiplus::Graphics& graphics, bool antiAliased,
                               const RasterTarget& target)
    : m_graphics(graphics), m_antiAliased(antiAliased), m_target(target) {
    m_graphics.SetSmoothingMode(antiAliased ? Gdiplus::SmoothingModeAntiAlias
                                            : Gdiplus::SmoothingModeNone);
}

GdiplusPainter::GdiplusPainter(std::unique_ptr<win::WindowDC> dc, bool antiAliased)
    : m_windowDC(std::move(dc)),
      m_ownedGraphics(std::make_unique<Gdiplus::Graphics>(m_windowDC->get())),
      m_graphics(*m_ownedGraphics),
      m_antiAliased(antiAliased) {
    m_graphics.SetSmoothingMode(antiAliased ? Gdiplus::SmoothingModeAntiAlias
                                            : Gdiplus::SmoothingModeNone);
}

GdiplusPainter::~GdiplusPainter() {
    // The graphics goes before the DC it draws on.
    m_ownedGraphics.reset();
    m_windowDC.reset();
}

std::unique_ptr<IPainter> GdiplusPainter::ForWindow(HWND handle) {
    if (handle == nullptr) {
        return nullptr;  // GetDC would hand out the whole screen
    }
    auto dc = std::make_unique<win::WindowDC>(handle);
    if (!*dc) {
        return nullptr;
    }
    return std::unique_ptr<IPainter>(new GdiplusPainter(std::move(dc), false));
}

void GdiplusPainter::FillRectangle(const Rect& rect, uint32_t argb) {
    if (rect.IsEmpty()) {
        return;
    }
    Gdiplus::RectF area(static_cast<float>(rect.left), static_cast<float>(rect.top),
                        static_cast<float>(rect.Width()), static_cast<float>(rect.Height()));
    // Anti-aliasing reaches a pixel past an edge.
    if (!ClipArea(area, 2.0f)) {
        return;
    }
    Gdiplus::SolidBrush brush(ToColor(argb));
    m_graphics.FillRectangle(&brush, area);
}

bool GdiplusPainter::ClipArea(Gdiplus::RectF& area, float reach) const {
    if (m_target.bitmap == nullptr || m_target.clip.IsEmpty()) {
        return true;
    }
    // GDI+ works through the whole of a big shape whatever the clip, which costs a paint of a
    // thin part of a big frame or veil as much as the whole screen. The shape's part around the
    // clip has the same edges inside the clip; the new edges lie beyond the clip by more than
    // the shape draws past an edge. (Lines are drawn whole: Wine draws a piece of a line with
    // other pixels than the line.)
    const Gdiplus::RectF around(static_cast<float>(m_target.clip.left) - reach,
                                static_cast<float>(m_target.clip.top) - reach,
                                static_cast<float>(m_target.clip.Width()) + 2.0f * reach,
                                static_cast<float>(m_target.clip.Height()) + 2.0f * reach);
    // By hand: the SDK's intersection rounds to whole pixels, and an inset frame lies on half
    // pixels.
    const float left = std::max(area.X, around.X);
    const float top = std::max(area.Y, around.Y);
    const float right = std::min(area.X + area.Width, around.X + around.Width);
    const float bottom = std::min(area.Y + area.Height, around.Y + around.Height);
    if (right <= left || bottom <= top) {
        return false;
    }
    area = Gdiplus::RectF(left, top, right - left, bottom - top);
    return true;
}

void GdiplusPainter::DrawRectangle(const Rect& rect, uint32_t argb, float width,
                                   StrokeAlignment alignment, LineJoin join) {
    Gdiplus::RectF outline(static_cast<float>(rect.left), static_cast<float>(rect.top),
                           static_cast<float>(rect.Width()), static_cast<float>(rect.Height()));
    if (alignment == StrokeAlignment::Inset) {
        // Wine's GDI+ ignores PenAlignmentInset and strokes centred; a centred stroke on the
        // rectangle shrunk by half the width covers exactly what the inset stroke would, on
        // Wine and on Windows alike.
        const float half = width / 2.0f;
        outline = Gdiplus::RectF(outline.X + half, outline.Y + half, outline.Width - width,
                                 outline.Height - width);
        if (outline.Width <= 0.0f || outline.Height <= 0.0f) {
            // Narrower than the pen: the stroke fills all of it.
            FillRectangle(rect, argb);
            return;
        }
    }
    // A stroke reaches half its width past its line, and a right-angled miter a little more.
    if (!ClipArea(outline, 2.0f * width + 4.0f)) {
        return;
    }
    Gdiplus::Pen pen(ToColor(argb), width);
    pen.SetLineJoin(join == LineJoin::Round ? Gdiplus::LineJoinRound : Gdiplus::LineJoinMiter);
    pen.SetMiterLimit(10.0f);
    m_graphics.DrawRectangle(&pen, outline);
}

void GdiplusPainter::DrawLine(Point from, Point to, uint32_t argb, float width) {
    Gdiplus::Pen pen(ToColor(argb), width);
    m_graphics.DrawLine(&pen, from.x, from.y, to.x, to.y);
}

void GdiplusPainter::DrawArrow(Point from, Point to, uint32_t argb, float width, float headHeight,
                               float headWidth) {
    Gdiplus::AdjustableArrowCap head(headHeight, headWidth, TRUE);
    Gdiplus::Pen pen(ToColor(argb), width);
    pen.SetCustomEndCap(&head);
    m_graphics.DrawLine(&pen, from.x, from.y, to.x, to.y);
}

void GdiplusPainter::FillClipExcept(const Rect& keep, uint32_t argb) {
    Gdiplus::Region area;
    m_graphics.GetClip(&area);
    area.Exclude(ToGdiplus(keep));
    Gdiplus::SolidBrush brush(ToColor(argb));
    m_graphics.FillRegion(&brush, &area);
}

void GdiplusPainter::DrawPicture(const ICanvasPicture& picture, const Rect& source, Point dest) {
    if (source.IsEmpty() || CopyPictureRows(picture, source, dest)) {
        return;
    }
    // The picture's pixels seen by GDI+ without a copy. The fourth byte is not alpha, so they
    // are read as 32 bpp RGB: opaque.
    const int width = picture.Width();
    Gdiplus::Bitmap image(width, picture.Height(), width * 4, PixelFormat32bppRGB,
                          reinterpret_cast<BYTE*>(const_cast<uint32_t*>(picture.Pixels())));
    if (image.GetLastStatus() != Gdiplus::Ok) {
        return;
    }
    // A copy at the same size: each pixel comes from exactly one source pixel.
    const Gdiplus::InterpolationMode previous = m_graphics.GetInterpolationMode();
    m_graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    m_graphics.DrawImage(&image, Gdiplus::Rect(dest.x, dest.y, source.Width(), source.Height()),
                         source.left, source.top, source.Width(), source.Height(),
                         Gdiplus::UnitPixel);
    m_graphics.SetInterpolationMode(previous);
}

bool GdiplusPainter::CopyPictureRows(const ICanvasPicture& picture, const Rect& source,
                                     Point dest) {
    if (m_target.bitmap == nullptr) {
        return false;
    }
    // What the image draw would cover: the source's part inside the picture, moved to dest,
    // inside the clip and the bitmap.
    const Rect inPicture = IntersectRect(source, {0, 0, picture.Width(), picture.Height()});
    const int dx = dest.x - source.left;
    const int dy = dest.y - source.top;
    const Rect onBitmap{m_target.origin.x, m_target.origin.y,
                        m_target.origin.x + static_cast<int>(m_target.bitmap->GetWidth()),
                        m_target.origin.y + static_cast<int>(m_target.bitmap->GetHeight())};
    const Rect covered = IntersectRect(IntersectRect({inPicture.left + dx, inPicture.top + dy,
                                                      inPicture.right + dx, inPicture.bottom + dy},
                                                     m_target.clip),
                                       onBitmap);
    if (covered.IsEmpty()) {
        return true;
    }
    // Whatever GDI+ still holds back lands before the rows are written.
    m_graphics.Flush(Gdiplus::FlushIntentionSync);
    const Gdiplus::Rect lockRect(covered.left - m_target.origin.x, covered.top - m_target.origin.y,
                                 covered.Width(), covered.Height());
    Gdiplus::BitmapData data{};
    if (m_target.bitmap->LockBits(&lockRect, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB,
                                  &data) != Gdiplus::Ok) {
        return false;
    }
    const uint32_t* pixels = picture.Pixels();
    const size_t pictureWidth = static_cast<size_t>(picture.Width());
    for (int y = covered.top; y < covered.bottom; ++y) {
        const uint32_t* from = pixels + static_cast<size_t>(y - dy) * pictureWidth +
                               static_cast<size_t>(covered.left - dx);
        auto* to = reinterpret_cast<uint32_t*>(
            static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y - covered.top) * data.Stride);
        // The capture's fourth byte is not alpha: every picture pixel is opaque, as the image
        // draw of a 32 bpp RGB bitmap makes it.
        for (int x = 0; x < covered.Width(); ++x) {
            to[x] = from[x] | kOpaque;
        }
    }
    m_target.bitmap->UnlockBits(&data);
    return true;
}

void GdiplusPainter::DrawBadge(const Rect& bounds, uint32_t fillArgb, std::wstring_view label,
                               uint32_t inkArgb) {
    if (bounds.IsEmpty()) {
        return;
    }
    const auto left = static_cast<float>(bounds.left);
    const auto top = static_cast<float>(bounds.top);
    const auto width = static_cast<float>(bounds.Width());
    const auto height = static_cast<float>(bounds.Height());
    const float diameter = std::min(width, height);
    Gdiplus::SolidBrush fill(ToColor(fillArgb));
    m_graphics.FillEllipse(&fill, left, top, width, height);
    // The ring keeps the badge apart from a background of its own color.
    const BadgeLayout layout = LayoutBadge(diameter);
    const float ring = layout.ring;
    Gdiplus::Pen pen(ToColor(inkArgb), ring);
    m_graphics.DrawEllipse(&pen, left + ring / 2.0f, top + ring / 2.0f, width - ring,
                           height - ring);
    if (label.empty()) {
        return;
    }
    // The family GDI makes of a bold Arial: where Arial is missing, the face the system puts
    // in its place, as for the text tool's font.
    LOGFONTW logFont{};
    logFont.lfHeight = -kBadgeFontProbeHeight;
    logFont.lfWeight = FW_BOLD;
    logFont.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(logFont.lfFaceName, L"Arial", LF_FACESIZE - 1);
    win::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    if (!dc) {
        return;
    }
    const Gdiplus::Font font(dc.get(), &logFont);
    Gdiplus::FontFamily family;
    if (font.GetLastStatus() != Gdiplus::Ok || font.GetFamily(&family) != Gdiplus::Ok) {
        return;
    }
    // The label's outline, not its text: its ink is centred on the badge exactly, whatever the
    // font's ascent and descent, and shrunk as a whole when a long number would reach the ring.
    Gdiplus::GraphicsPath path;
    path.AddString(label.data(), static_cast<INT>(label.size()), &family, Gdiplus::FontStyleBold,
                   layout.labelSize, Gdiplus::PointF(0.0f, 0.0f),
                   Gdiplus::StringFormat::GenericTypographic());
    Gdiplus::RectF ink;
    if (path.GetBounds(&ink) != Gdiplus::Ok || ink.Width <= 0.0f || ink.Height <= 0.0f) {
        return;
    }
    const float shrink = BadgeLabelScale(diameter, layout, ink.Width, ink.Height);
    Gdiplus::Matrix place;
    place.Translate(left + width / 2.0f, top + height / 2.0f);
    place.Scale(shrink, shrink);
    place.Translate(-(ink.X + ink.Width / 2.0f), -(ink.Y + ink.Height / 2.0f));
    path.Transform(&place);
    Gdiplus::SolidBrush brush(ToColor(inkArgb));
    m_graphics.FillPath(&brush, &path);
}

void GdiplusPainter::DrawWrappedText(std::wstring_view text, const Rect& rect, uint32_t colorRef,
                                     const TextFont* font) {
    if (text.empty() || rect.IsEmpty()) {
        return;
    }
    // Only the part of the box that the clip lets through is rendered; the layout still uses
    // the whole box.
    Gdiplus::RectF clip;
    m_graphics.GetVisibleClipBounds(&clip);
    const Rect visible = IntersectRect(
        rect, {static_cast<int>(std::floor(clip.X)), static_cast<int>(std::floor(clip.Y)),
               static_cast<int>(std::ceil(clip.X + clip.Width)),
               static_cast<int>(std::ceil(clip.Y + clip.Height))});
    if (visible.IsEmpty()) {
        return;
    }
    const int width = visible.Width();
    const int height = visible.Height();

    // GDI lays the text out as the edit control does, black on white into a buffer of its own
    // (the text box is nearly white, so the smoothing comes out as it would there); the
    // darkness becomes the coverage of an ARGB image in the text's color, which GDI+ blends
    // through the world transform and the clip. GDI drawing straight onto an ARGB bitmap would
    // leave the text pixels' alpha undefined (0 on Windows): invisible text.
    const BITMAPINFO info = win::TopDown32BitmapInfo(width, height);
    void* bits = nullptr;
    win::UniqueBitmap buffer(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    win::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    if (!buffer || !dc || bits == nullptr) {
        return;
    }
    auto* pixels = static_cast<uint32_t*>(bits);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::fill(pixels, pixels + count, kLayoutPaper);
    {
        win::SelectGuard selectBitmap(dc.get(), buffer.get());
        win::SelectGuard selectFont(dc.get(), font != nullptr && *font
                                                  ? static_cast<HGDIOBJ>(font->Handle())
                                                  : ::GetStockObject(SYSTEM_FONT));
        ::SetTextColor(dc.get(), kLayoutInk);
        ::SetBkMode(dc.get(), TRANSPARENT);
        RECT box{rect.left - visible.left, rect.top - visible.top, rect.right - visible.left,
                 rect.bottom - visible.top};
        ::DrawTextW(dc.get(), text.data(), static_cast<int>(text.size()), &box,
                    DT_EDITCONTROL | DT_WORDBREAK);
        ::GdiFlush();
    }
    LayoutToCoverage(pixels, count, ColorRefToArgb(colorRef));
    Gdiplus::Bitmap image(width, height, width * 4, PixelFormat32bppARGB, static_cast<BYTE*>(bits));
    const Gdiplus::InterpolationMode previous = m_graphics.GetInterpolationMode();
    m_graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    m_graphics.DrawImage(&image, Gdiplus::Rect(visible.left, visible.top, width, height), 0, 0,
                         width, height, Gdiplus::UnitPixel);
    m_graphics.SetInterpolationMode(previous);
}
