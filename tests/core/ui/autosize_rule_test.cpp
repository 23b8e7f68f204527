#include "ui/autosize_rule.h"

#include <gtest/gtest.h>

namespace {

TEST(AutoSizeEdit, GrowsByAtLeastAThird) {
    struct Case {
        int needed;
        int client;
        std::optional<int> height;
    } cases[] = {
        {60, 60, std::nullopt},  // fits exactly: nothing moves
        {20, 60, std::nullopt},  // less text than room: never shrinks
        {61, 60, 80},            // one pixel short: a third more
        {75, 61, 81},            // 61 / 3 truncates to 20
        {120, 60, 120},          // a pasted block: as high as it needs
        {1, 0, 1},               // an empty edit grows to the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.needed << " in " << c.client);
        EXPECT_EQ(GrownEditHeight(c.needed, c.client), c.height);
    }
}

}  // namespace
