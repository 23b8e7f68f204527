#include "canvas/step_item.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "canvas_fixture.h"

namespace canvas_test {
namespace {

using Steps = CanvasTest;

// The labels of the badges the export draws, in drawing order, with where each badge lies.
std::vector<std::string> ExportedBadges(Canvas& canvas) {
    std::vector<std::string> drawn;
    RecordingPainter painter(drawn);
    canvas.DrawExportScene(painter, [](const Rect&, uint32_t) { return true; });
    std::vector<std::string> badges;
    for (const std::string& line : drawn) {
        if (line.rfind("badge ", 0) == 0) {
            badges.push_back(line);
        }
    }
    return badges;
}

TEST_F(Steps, BadgesAreNumberedInListOrderThroughDeleteUndoAndRedo) {
    GivePicture(400, 300);
    host.color = 0x000000FF;  // red: white ink
    UseTool<StepItemFactory>();
    for (const Point at : {Point{50, 50}, Point{150, 50}, Point{250, 50}}) {
        Press(at);
        Release(at);  // a click is enough
    }
    const std::vector<std::string> three = {
        "badge 37,37,63,63 FFFF0000 1 FFFFFFFF",
        "badge 137,37,163,63 FFFF0000 2 FFFFFFFF",
        "badge 237,37,263,63 FFFF0000 3 FFFFFFFF",
    };
    ASSERT_EQ(ExportedBadges(canvas), three);

    // The middle one deleted: the third becomes 2 where it stands.
    canvas.SelectItem(canvas.GetItems()[1].get());
    canvas.DeleteSelected();
    const std::vector<std::string> two = {
        "badge 37,37,63,63 FFFF0000 1 FFFFFFFF",
        "badge 237,37,263,63 FFFF0000 2 FFFFFFFF",
    };
    EXPECT_EQ(ExportedBadges(canvas), two);
    canvas.Undo();
    EXPECT_EQ(ExportedBadges(canvas), three);
    canvas.Redo();
    EXPECT_EQ(ExportedBadges(canvas), two);

    // Undo the deletion's redo, then the third badge's commit: the next badge placed follows
    // the two there are.
    canvas.Undo();
    canvas.Undo();
    EXPECT_EQ(ExportedBadges(canvas), std::vector<std::string>(three.begin(), three.begin() + 2));
    UseTool<StepItemFactory>();
    Press({300, 200});
    Release({300, 200});
    EXPECT_EQ(ExportedBadges(canvas).back(), "badge 287,187,313,213 FFFF0000 3 FFFFFFFF");
}

TEST_F(Steps, TheBadgeFollowsThePointerUntilReleasedAndKeepsItsNumberWhenMoved) {
    GivePicture(400, 300);
    host.color = 0x0000FFFF;  // yellow: black ink
    UseTool<StepItemFactory>();
    Press({40, 40});
    Release({40, 40});
    Press({100, 100});
    // While the button is held the badge is drawn on the screen, with its number, and follows.
    MoveTo({120, 90});
    const std::vector<std::string> screen = Render({0, 0, 400, 300});
    EXPECT_NE(std::find(screen.begin(), screen.end(), "badge 107,77,133,103 FFFFFF00 2 FF000000"),
              screen.end());
    Release({200, 200});  // the release point does not move it
    ASSERT_EQ(canvas.GetItems().size(), 2u);
    auto* second = static_cast<StepItem*>(canvas.GetItems()[1].get());
    EXPECT_EQ(second->GetCenter(), (Point{120, 90}));
    EXPECT_EQ(canvas.GetSelected(), second);

    // The pointer moves a badge by its disc, not by the corners of its square; it keeps its
    // number, and its corner handles do not resize it.
    UseTool<PointerItemFactory>();
    canvas.SelectItem(nullptr);
    Press({40 + 12, 40});
    MoveTo({300, 100});
    Release({300, 100});
    EXPECT_EQ(ExportedBadges(canvas),
              (std::vector<std::string>{"badge 275,87,301,113 FFFFFF00 1 FF000000",
                                        "badge 107,77,133,103 FFFFFF00 2 FF000000"}));
    canvas.SelectItem(nullptr);
    Press({107 + 1, 77 + 1});  // inside the square, outside the disc
    Release({107 + 1, 77 + 1});
    EXPECT_EQ(canvas.GetSelected(), nullptr);
    canvas.SelectItem(second);
    Press({107, 77});  // the top-left handle
    MoveTo({50, 50});
    Release({50, 50});
    EXPECT_EQ(second->GetRect(), (Rect{107, 77, 133, 103}));
}

TEST_F(Steps, ANewCaptureStartsAgainAtOneAndTheBadgeFollowsThePicturesScale) {
    GivePicture(400, 300);
    host.color = 0x000000FF;
    UseTool<StepItemFactory>();
    Press({50, 50});
    Release({50, 50});
    Press({90, 50});
    Release({90, 50});

    canvas.SetImage(std::make_unique<FakePicture>(800, 600, 2.0f));
    UseTool<StepItemFactory>();
    Press({100, 100});
    Release({100, 100});
    EXPECT_EQ(ExportedBadges(canvas),
              (std::vector<std::string>{"badge 74,74,126,126 FFFF0000 1 FFFFFFFF"}));
}

// The twelve colors of the palette, as COLORREFs.
TEST(StepInk, ReadsOnEveryColorOfThePalette) {
    constexpr uint32_t kWhite = 0xFFFFFFFF;
    constexpr uint32_t kBlack = 0xFF000000;
    struct Case {
        uint32_t colorRef;
        uint32_t ink;
    } cases[] = {
        {0x000A00FF, kWhite},  // red
        {0x002F0099, kWhite},  // burgundy
        {0x00007EFF, kBlack},  // orange
        {0x000EC2FF, kBlack},  // amber
        {0x0000F2FF, kBlack},  // yellow
        {0x00000000, kWhite},  // black
        {0x001DE7A8, kBlack},  // lime
        {0x00007809, kWhite},  // green
        {0x00F0B700, kBlack},  // sky blue
        {0x00EA2000, kWhite},  // blue
        {0x0099362E, kWhite},  // indigo
        {0x00FFFFFF, kBlack},  // white
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContrastingInkArgb(c.colorRef), c.ink) << Hex(c.colorRef);
    }
}

}  // namespace
}  // namespace canvas_test
