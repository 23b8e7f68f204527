// The delayed capture's count: it starts at a number of seconds (5 unless the user picks 3 or
// 10), loses one at each tick of a one-second timer, and is due when it reaches 0; a cancel (a
// click on the icon) ends it without a capture. The icon shows the seconds left.
#pragma once

#include <string>

inline constexpr int kDefaultCountdownSeconds = 5;
inline constexpr int kCountdownChoices[] = {3, 5, 10};

class Countdown {
public:
    enum class State { Idle, Counting, Due, Cancelled };

    // Starts (again) at `seconds`; a number of 0 or less is taken as the default.
    void Start(int seconds = kDefaultCountdownSeconds);
    // One second went by: the state after it. Ticks outside a count change nothing.
    State Tick();
    // Ends a count without a capture; true when one was going on.
    bool Cancel();
    // Back to idle once the capture that was due is taken.
    void Reset();

    State Current() const { return m_state; }
    bool Counting() const { return m_state == State::Counting; }
    int SecondsLeft() const { return m_secondsLeft; }

private:
    State m_state = State::Idle;
    int m_secondsLeft = 0;
};

// The icon's tip during a count ("Screenshot in 3 seconds", "... in 1 second").
std::wstring CountdownTip(int secondsLeft);
