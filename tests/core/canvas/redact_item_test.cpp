#include <gtest/gtest.h>

#include "canvas/redact_item.h"
#include "canvas_fixture.h"

namespace canvas_test {
namespace {

using Redaction = CanvasTest;

// Items drawn before and after a redaction both end up above it, on the screen and in the
// export; the box covers every pixel of its rectangle whole, in the opaque item color.
TEST_F(Redaction, LiesRightAboveThePictureAndBelowEveryOtherItem) {
    GivePicture(400, 300);
    host.color = 0x00FF0000;  // blue, as a COLORREF
    Commit<HighlightItemFactory>({10, 10}, {30, 30});
    Commit<RedactItemFactory>({50, 40}, {5, 5});
    Commit<ArrowItemFactory>({30, 30}, {60, 30});
    canvas.SelectItem(nullptr);

    const std::vector<std::string> items = {
        "fill 4,4,51,41 FF0000FF",
        "rect 10,10,30,30 FF0000FF w3 inset",
        "arrow 30,30-60,30 FF0000FF w1.75 head4x4",
    };
    std::vector<std::string> exported;
    RecordingPainter painter(exported);
    canvas.DrawExportScene(painter, [](const Rect&, uint32_t) { return true; });
    std::vector<std::string> expected = {"picture 0,0,400,300 @0,0"};
    expected.insert(expected.end(), items.begin(), items.end());
    EXPECT_EQ(exported, expected);
    EXPECT_EQ(Render({0, 0, 400, 300}), expected);
}

// The export asks about each box once the redactions are drawn and before anything goes over
// them; a box that does not hold ends the export there.
TEST_F(Redaction, ExportAsksAboutEachBoxBeforeDrawingOverItAndStopsWhenOneFails) {
    GivePicture(400, 300);
    host.color = 0x00FF0000;
    Commit<RedactItemFactory>({50, 40}, {5, 5});
    Commit<ArrowItemFactory>({30, 30}, {60, 30});
    Commit<RedactItemFactory>({100, 100}, {120, 130});
    canvas.SelectItem(nullptr);
    for (const bool holds : {true, false}) {
        SCOPED_TRACE(holds);
        std::vector<std::string> drawn;
        RecordingPainter painter(drawn);
        const bool finished = canvas.DrawExportScene(painter, [&](const Rect& box, uint32_t argb) {
            drawn.push_back("check " + std::to_string(box.left) + "," + std::to_string(box.top) +
                            "," + std::to_string(box.right) + "," + std::to_string(box.bottom) +
                            (argb == 0xFF0000FFu ? " box colour" : " other colour"));
            return holds;
        });
        EXPECT_EQ(finished, holds);
        std::vector<std::string> expected = {"picture 0,0,400,300 @0,0", "fill 4,4,51,41 FF0000FF",
                                             "fill 99,99,121,131 FF0000FF",
                                             "check 5,5,50,40 box colour"};
        if (holds) {
            expected.push_back("check 100,100,120,130 box colour");
            expected.push_back("arrow 30,30-60,30 FF0000FF w1.75 head4x4");
        }
        EXPECT_EQ(drawn, expected);
    }
}

TEST_F(Redaction, TheWholeBoxIsItsBodyButItemsOverItCatchThePressFirst) {
    GivePicture(400, 300);
    // The box comes first in the list: the order of the list must not decide.
    CanvasItem* box = Commit<RedactItemFactory>({10, 10}, {110, 60});
    CanvasItem* frame = Commit<HighlightItemFactory>({20, 20}, {60, 56});
    UseTool<PointerItemFactory>();

    struct Case {
        Point press;
        CanvasItem* selected;
    } cases[] = {
        {{21, 30}, frame},  // the frame's band, inside the box
        {{40, 38}, box},    // inside the frame, where only the box is
        {{100, 50}, box},   // far from the box's edges
        {{110, 60}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press.x << "," << c.press.y);
        canvas.SelectItem(nullptr);
        Press(c.press);
        Release(c.press);
        EXPECT_EQ(canvas.GetSelected(), c.selected);
    }

    // A drag on the box moves it and leaves the frame alone.
    canvas.SelectItem(nullptr);
    Drag({{100, 50}, {120, 55}});
    EXPECT_EQ(box->GetRect(), (Rect{30, 15, 130, 65}));
    EXPECT_EQ(frame->GetRect(), (Rect{20, 20, 60, 56}));
}

}  // namespace
}  // namespace canvas_test
