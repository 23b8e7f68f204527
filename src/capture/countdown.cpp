/*
 * Keeps a delayed capture's count as a small state machine, moved on by one Tick a second.
 */
#include "capture/countdown.h"

void Countdown::Start(int seconds) {
    m_secondsLeft = seconds > 0 ? seconds : kDefaultCountdownSeconds;
    m_state = State::Counting;
}

Countdown::State Countdown::Tick() {
    // The state is tested first, so a tick outside a count leaves the seconds alone; from 3, the
    // third tick gives Due.
    if (m_state == State::Counting && --m_secondsLeft <= 0) {
        m_secondsLeft = 0;
        m_state = State::Due;
    }
    return m_state;
}

bool Countdown::Cancel() {
    if (m_state != State::Counting) {
        return false;
    }
    m_state = State::Cancelled;
    m_secondsLeft = 0;
    return true;
}

void Countdown::Reset() {
    m_state = State::Idle;
    m_secondsLeft = 0;
}

std::wstring CountdownTip(int secondsLeft) {
    return L"Screenshot in " + std::to_wstring(secondsLeft) +
           (secondsLeft == 1 ? L" second" : L" seconds");
}
