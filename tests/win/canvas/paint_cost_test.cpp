// A paint of a small update area must cost about the same whatever the picture's size: only
// the area under the update rectangle is composed and copied, and the composition buffer is
// made once per picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "canvas/canvas.h"
#include "canvas/gdiplus_composer_win.h"
#include "canvas/highlight_item.h"
#include "core/canvas/canvas_fakes.h"
#include "gdiplus_support.h"

namespace canvas_win_test {
namespace {

using canvas_test::FakeHost;
using canvas_test::FakeSurface;

// The fastest of several paints of a 40 x 40 update rectangle, in microseconds.
double SmallPaintMicros(int width, int height, float zoom) {
    FakeSurface surface;
    FakeHost host;
    Canvas canvas(&surface, &host);
    canvas.SetImage(MakeSolidPicture(width, height, 0x336699));
    canvas.SetZoom(zoom, zoom);
    host.factory = std::make_unique<HighlightItemFactory>(&canvas);
    canvas.OnLButtonDown(0, {100, 100});
    canvas.OnMouseMove(0, {130, 120});  // a shape being dragged, as during a real drag
    MemoryTarget target(1280, 1024, 0);
    RenderCache cache;
    double best = 1e300;
    for (int i = 0; i < 15; ++i) {
        const auto start = std::chrono::steady_clock::now();
        GdiplusComposer composer(target.Dc(), cache);
        canvas.OnPaint({100, 100, 140, 140}, composer);
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(stop - start).count());
    }
    return best;
}

TEST(PaintCost, SmallUpdateOnALargePictureCostsAboutWhatItCostsOnASmallOne) {
    ASSERT_TRUE(EnsureGdiplus());
    for (float zoom : {1.0f, 0.5f}) {
        // Interleaved, so that a busy machine slows both alike.
        double small = 1e300;
        double large = 1e300;
        for (int round = 0; round < 2; ++round) {
            small = std::min(small, SmallPaintMicros(1280, 1024, zoom));
            large = std::min(large, SmallPaintMicros(3840, 2160, zoom));
        }
        std::printf("zoom %.1f: 1280x1024 %.0f us, 3840x2160 %.0f us\n", zoom, small, large);
        // The picture has 6.3 times the pixels; a full-size step would show at least that.
        EXPECT_LT(large, 2.5 * small + 500.0) << "zoom " << zoom;
    }
}

}  // namespace
}  // namespace canvas_win_test
