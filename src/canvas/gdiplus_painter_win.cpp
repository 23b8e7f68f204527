#include "canvas/gdiplus_painter_win.h"

#include "canvas/canvas_panel.h"
#include "canvas/gdiplus_picture_win.h"
#include "canvas/view_transform.h"

namespace {

Gdiplus::Rect ToGdiplus(const Rect& r) {
    return Gdiplus::Rect(r.left, r.top, r.Width(), r.Height());
}

Gdiplus::Color ToColor(uint32_t argb) {
    return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb));
}

}  // namespace

CGdiplusPainter::CGdiplusPainter(Gdiplus::Graphics& graphics, bool antiAliased)
    : m_graphics(graphics), m_bAntiAliased(antiAliased) {
    m_graphics.SetSmoothingMode(antiAliased ? Gdiplus::SmoothingModeAntiAlias
                                            : Gdiplus::SmoothingModeNone);
}

CGdiplusPainter::CGdiplusPainter(std::unique_ptr<win::WindowDC> dc, bool antiAliased)
    : m_pWindowDC(std::move(dc)),
      m_pOwnedGraphics(std::make_unique<Gdiplus::Graphics>(m_pWindowDC->get())),
      m_graphics(*m_pOwnedGraphics),
      m_bAntiAliased(antiAliased) {
    m_graphics.SetSmoothingMode(antiAliased ? Gdiplus::SmoothingModeAntiAlias
                                            : Gdiplus::SmoothingModeNone);
}

CGdiplusPainter::~CGdiplusPainter() {
    // The graphics goes before the DC it draws on.
    m_pOwnedGraphics.reset();
    m_pWindowDC.reset();
}

std::unique_ptr<IPainter> CGdiplusPainter::ForWindow(HWND hwnd) {
    if (hwnd == nullptr) {
        return nullptr;  // GetDC would hand out the whole screen
    }
    auto dc = std::make_unique<win::WindowDC>(hwnd);
    if (!*dc) {
        return nullptr;
    }
    return std::unique_ptr<IPainter>(new CGdiplusPainter(std::move(dc), false));
}

void CGdiplusPainter::FillRectangle(const Rect& rect, uint32_t argb) {
    if (rect.IsEmpty()) {
        return;
    }
    Gdiplus::SolidBrush brush(ToColor(argb));
    m_graphics.FillRectangle(&brush, ToGdiplus(rect));
}

void CGdiplusPainter::DrawRectangle(const Rect& rect, uint32_t argb, float width,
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
    Gdiplus::Pen pen(ToColor(argb), width);
    pen.SetLineJoin(join == LineJoin::Round ? Gdiplus::LineJoinRound : Gdiplus::LineJoinMiter);
    pen.SetMiterLimit(10.0f);
    m_graphics.DrawRectangle(&pen, outline);
}

void CGdiplusPainter::DrawLine(Point from, Point to, uint32_t argb, float width) {
    Gdiplus::Pen pen(ToColor(argb), width);
    m_graphics.DrawLine(&pen, from.x, from.y, to.x, to.y);
}

void CGdiplusPainter::DrawArrow(Point from, Point to, uint32_t argb, float width, float headHeight,
                                float headWidth) {
    Gdiplus::AdjustableArrowCap head(headHeight, headWidth, TRUE);
    Gdiplus::Pen pen(ToColor(argb), width);
    pen.SetCustomEndCap(&head);
    m_graphics.DrawLine(&pen, from.x, from.y, to.x, to.y);
}

void CGdiplusPainter::FillClipExcept(const Rect& keep, uint32_t argb) {
    Gdiplus::Region area;
    m_graphics.GetClip(&area);
    area.Exclude(ToGdiplus(keep));
    Gdiplus::SolidBrush brush(ToColor(argb));
    m_graphics.FillRegion(&brush, &area);
}

void CGdiplusPainter::DrawPicture(const ICanvasPicture& picture, const Rect& source, Point dest) {
    const auto* own = dynamic_cast<const CGdiplusCanvasPicture*>(&picture);
    if (own == nullptr || own->GetImage() == nullptr || source.IsEmpty()) {
        return;
    }
    // A copy at the same size: each pixel comes from exactly one source pixel.
    const Gdiplus::InterpolationMode previous = m_graphics.GetInterpolationMode();
    m_graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    m_graphics.DrawImage(
        own->GetImage(), Gdiplus::Rect(dest.x, dest.y, source.Width(), source.Height()),
        source.left, source.top, source.Width(), source.Height(), Gdiplus::UnitPixel);
    m_graphics.SetInterpolationMode(previous);
}

void CGdiplusPainter::DrawWrappedText(std::wstring_view text, const Rect& rect, uint32_t colorRef,
                                      NativeFont font) {
    // GDI draws the text, so the graphics' world transform is applied to the rectangle here.
    Gdiplus::Matrix world;
    m_graphics.GetTransform(&world);
    Gdiplus::Point corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    world.TransformPoints(corners, 2);
    RECT box{corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};

    HDC dc = m_graphics.GetHDC();
    if (dc == nullptr) {
        return;
    }
    const HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    const COLORREF oldColor = ::SetTextColor(dc, colorRef);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, text.data(), static_cast<int>(text.size()), &box,
                DT_EDITCONTROL | DT_WORDBREAK);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColor);
    if (oldFont != nullptr) {
        ::SelectObject(dc, oldFont);
    }
    m_graphics.ReleaseHDC(dc);
}

// --- Paint-time composition ---

CGdiplusComposer::~CGdiplusComposer() {
    EndCompose();
}

void CGdiplusComposer::EndCompose() {
    m_pPainter.reset();
    m_pGraphics.reset();
}

IPainter* CGdiplusComposer::BeginCompose(const ICanvasPicture& picture, const Rect& area) {
    EndCompose();
    const auto* own = dynamic_cast<const CGdiplusCanvasPicture*>(&picture);
    m_pBuffer = own != nullptr ? own->GetComposeBuffer() : nullptr;
    if (m_pBuffer == nullptr || area.IsEmpty()) {
        return nullptr;
    }
    m_pGraphics = std::make_unique<Gdiplus::Graphics>(m_pBuffer);
    if (m_pGraphics->GetLastStatus() != Gdiplus::Ok) {
        m_pGraphics.reset();
        return nullptr;
    }
    m_pGraphics->SetClip(ToGdiplus(area), Gdiplus::CombineModeReplace);
    // The buffer is reused: what an earlier paint left in the area must not show through.
    m_pGraphics->Clear(Gdiplus::Color(0, 0, 0, 0));
    m_pPainter = std::make_unique<CGdiplusPainter>(*m_pGraphics, true);
    return m_pPainter.get();
}

void CGdiplusComposer::Present(const Rect& area, const ViewTransform& view) {
    EndCompose();
    if (m_pBuffer == nullptr || area.IsEmpty() || m_hTarget == nullptr) {
        return;
    }
    Gdiplus::Graphics target(m_hTarget);
    const auto m = view.Elements();
    Gdiplus::Matrix transform(m[0], m[1], m[2], m[3], m[4], m[5]);
    target.SetTransform(&transform);
    const Gdiplus::RectF destination(static_cast<float>(area.left), static_cast<float>(area.top),
                                     static_cast<float>(area.Width()),
                                     static_cast<float>(area.Height()));
    target.DrawImage(m_pBuffer, destination, destination.X, destination.Y, destination.Width,
                     destination.Height, Gdiplus::UnitPixel);
}

// --- Export composition ---

std::unique_ptr<Gdiplus::Bitmap> ComposeExportBitmap(CCanvasPanel& panel) {
    Rect output;
    const ICanvasPicture* picture = panel.GetPicture();
    if (picture == nullptr || !panel.GetExportRect(output) || output.IsEmpty()) {
        return nullptr;
    }
    auto bitmap =
        std::make_unique<Gdiplus::Bitmap>(output.Width(), output.Height(), PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) {
        return nullptr;
    }
    {
        Gdiplus::Graphics graphics(bitmap.get());
        if (graphics.GetLastStatus() != Gdiplus::Ok) {
            return nullptr;
        }
        // Items are cut at the picture's edge; past it the output stays transparent. The clip
        // is set in output pixels, before the shift to picture coordinates.
        graphics.SetClip(
            Gdiplus::Rect(-output.left, -output.top, picture->Width(), picture->Height()));
        graphics.TranslateTransform(static_cast<float>(-output.left),
                                    static_cast<float>(-output.top));
        CGdiplusPainter painter(graphics, true);
        panel.DrawExportScene(painter);
    }
    return bitmap;
}
