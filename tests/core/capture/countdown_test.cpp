/*
 * Steps Countdown by calling Tick where a timer would: Start sets the seconds, each Tick takes one
 * off until Due, and Cancel works only in between. Due and Cancelled then hold through further
 * ticks.
 */
#include "capture/countdown.h"

#include <gtest/gtest.h>

namespace {

using State = Countdown::State;

TEST(Countdown, CountsEachChoiceDownToDue) {
    for (int seconds : kCountdownChoices) {
        SCOPED_TRACE(seconds);
        Countdown countdown;
        countdown.Start(seconds);
        // From 3 seconds the loop sees 2 and 1 as Counting; the tick that reaches 0 is the one
        // that reports Due.
        for (int left = seconds - 1; left > 0; --left) {
            EXPECT_EQ(countdown.Tick(), State::Counting);
            EXPECT_EQ(countdown.SecondsLeft(), left);
        }
        EXPECT_EQ(countdown.Tick(), State::Due);
        EXPECT_EQ(countdown.SecondsLeft(), 0);
        // A late tick of the timer does not make it due twice or count below 0.
        EXPECT_EQ(countdown.Tick(), State::Due);
        EXPECT_EQ(countdown.SecondsLeft(), 0);
        countdown.Reset();
        EXPECT_EQ(countdown.Current(), State::Idle);
    }
}

TEST(Countdown, TheDefaultIsFiveSeconds) {
    Countdown countdown;
    countdown.Start();
    EXPECT_EQ(countdown.SecondsLeft(), 5);
    // Zero seconds means the default, not due at once.
    countdown.Start(0);
    EXPECT_EQ(countdown.SecondsLeft(), 5);
}

TEST(Countdown, ACancelEndsItForGoodAndOnlyWhileCounting) {
    Countdown countdown;
    // An idle countdown has nothing to cancel.
    EXPECT_FALSE(countdown.Cancel());
    countdown.Start(3);
    countdown.Tick();
    EXPECT_TRUE(countdown.Cancel());
    EXPECT_EQ(countdown.Current(), State::Cancelled);
    EXPECT_EQ(countdown.Tick(), State::Cancelled);
    EXPECT_EQ(countdown.Tick(), State::Cancelled);
    EXPECT_FALSE(countdown.Cancel());
    // Due is past cancelling: the capture is being taken.
    countdown.Start(1);
    EXPECT_EQ(countdown.Tick(), State::Due);
    EXPECT_FALSE(countdown.Cancel());
    EXPECT_EQ(countdown.Current(), State::Due);
}

TEST(Countdown, TipSaysTheSecondsLeft) {
    EXPECT_EQ(CountdownTip(10), L"Screenshot in 10 seconds");
    // Only the count of 1 drops the plural.
    EXPECT_EQ(CountdownTip(1), L"Screenshot in 1 second");
}

}  // namespace
