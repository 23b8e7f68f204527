/*
 * Drives a notifier with listeners that append "name:value" to one log, so its content shows who
 * was called and in which order. An action run inside the callback lets a listener throw, change
 * the list or probe the lock in the middle of a fire. The last test leaves firing aside and
 * changes the list from several threads at once.
 */
#include "ui/notifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class TestEvents : public NotifierEventsBase {
public:
    virtual void OnEvent(int) {}

protected:
    // Protected, so a listener cannot be deleted through a pointer to this interface.
    ~TestEvents() = default;
};

// A listener that records its calls into a shared log and can run an action inside the call.
class Recorder final : public TestEvents {
public:
    Recorder(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name)), m_log(log) {}
    void OnEvent(int value) override {
        // Logged before the action runs, so a listener that throws still leaves its entry.
        m_log.push_back(m_name + ":" + std::to_string(value));
        if (m_action) {
            m_action();
        }
    }
    std::function<void()> m_action;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class NotifierTest : public ::testing::Test {
protected:
    // Declared before the recorders, which keep a reference to it: members are destroyed in
    // reverse order, so the log outlives them.
    std::vector<std::string> log;
    Notifier<TestEvents> notifier;
    Recorder a{"a", log};
    Recorder b{"b", log};
    Recorder c{"c", log};

    void Fire(int value = 1) { notifier.Fire(&TestEvents::OnEvent, value); }
};

TEST_F(NotifierTest, AdviseTwiceKeepsOneEntryAndTheSameIndex) {
    EXPECT_EQ(notifier.Advise(&a), 0);
    EXPECT_EQ(notifier.Advise(&b), 1);
    EXPECT_EQ(notifier.Advise(&a), 0);
    Fire();
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
}

TEST_F(NotifierTest, UnadviseReturnsTheIndexOrMinusOne) {
    notifier.Advise(&a);
    notifier.Advise(&b);
    EXPECT_EQ(notifier.Unadvise(&c), -1);
    EXPECT_EQ(notifier.Unadvise(&a), 0);
    EXPECT_EQ(notifier.Unadvise(&a), -1);
    Fire();
    EXPECT_EQ(log, (std::vector<std::string>{"b:1"}));
}

TEST_F(NotifierTest, FireWithoutListenersOrWhileDisabledCallsNothing) {
    Fire();
    notifier.Advise(&a);
    notifier.m_bEnabled = false;
    Fire();
    EXPECT_TRUE(log.empty());
    notifier.m_bEnabled = true;
    Fire(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7"}));
}

TEST_F(NotifierTest, ThrowingListenerDoesNotStopTheOthers) {
    notifier.Advise(&a);
    notifier.Advise(&b);
    a.m_action = [] { throw std::runtime_error("listener failed"); };
    // An int is no std::exception, so a handler for that type alone would let it escape from the
    // fire.
    b.m_action = [] { throw 42; };
    notifier.Advise(&c);
    EXPECT_NO_THROW(Fire());
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "c:1"}));
}

TEST_F(NotifierTest, ListenerThatUnadvisesItselfMakesTheNextOneMissThisFire) {
    notifier.Advise(&a);
    notifier.Advise(&b);
    notifier.Advise(&c);
    a.m_action = [this] { notifier.Unadvise(&a); };
    Fire(1);
    // b slid into the slot the cursor had passed.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "c:1"}));
    // The second fire shows that b missed only one call and is still registered.
    log.clear();
    Fire(2);
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "c:2"}));
}

TEST_F(NotifierTest, ListenerAdvisedDuringAFireIsCalledLaterInTheSameFire) {
    notifier.Advise(&a);
    notifier.Advise(&b);
    // c lands behind the cursor's position, at the end of the list, and the running fire still
    // reaches it.
    a.m_action = [this] { notifier.Advise(&c); };
    Fire();
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "c:1"}));
}

TEST_F(NotifierTest, DeadEntryIsSkippedAndRemovedWhileTheNextIsStillCalled) {
    notifier.Advise(&a);
    notifier.Advise(&b);
    notifier.Advise(&c);
    // An invalid stamp marks the listener as dead without destroying the object. Unlike an
    // unadvise from inside a callback, this removal does not make c miss the fire.
    b.m_nStamp = 0;
    Fire(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "c:1"}));
    // The dead entry is gone: unadvising it finds nothing, and c moved to index 1.
    b.m_nStamp = NotifierEventsBase::kValidStamp;
    EXPECT_EQ(notifier.Unadvise(&b), -1);
    EXPECT_EQ(notifier.Advise(&c), 1);
}

TEST_F(NotifierTest, LockIsNotHeldWhileAListenerRuns) {
    notifier.Advise(&a);
    bool lockWasFree = false;
    a.m_action = [&] {
        // A listener on another thread must be able to take the lock meanwhile.
        std::thread other([&] {
            // Tried from a second thread because a try_lock by a thread that already holds the
            // mutex would prove nothing.
            if (NotifierBase::Lock().try_lock()) {
                lockWasFree = true;
                NotifierBase::Lock().unlock();
            }
        });
        // Joining here keeps the probe inside the callback and makes the plain bool readable
        // afterwards.
        other.join();
    };
    Fire();
    EXPECT_TRUE(lockWasFree);
}

TEST_F(NotifierTest, AdviseAndUnadviseFromSeveralThreadsKeepTheListConsistent) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    // Shared by the recorders without a lock, which works because nothing fires in this test.
    std::vector<std::string> unused;
    std::vector<std::unique_ptr<Recorder>> listeners;
    for (int i = 0; i < kThreads; ++i) {
        listeners.push_back(std::make_unique<Recorder>("t" + std::to_string(i), unused));
    }
    std::atomic<bool> mismatch{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < kRounds; ++round) {
                notifier.Advise(listeners[i].get());
                // Only this thread adds and removes this listener, so it must be found; its index
                // may vary as other threads shift the list.
                if (notifier.Unadvise(listeners[i].get()) < 0) {
                    mismatch = true;
                }
            }
            // Leaves the listener registered for the check after the join.
            notifier.Advise(listeners[i].get());
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(mismatch);
    // Each listener is registered exactly once at the end.
    for (int i = 0; i < kThreads; ++i) {
        const int index = notifier.Unadvise(listeners[i].get());
        EXPECT_GE(index, 0);
        // A second entry for the same listener would be found here.
        EXPECT_EQ(notifier.Unadvise(listeners[i].get()), -1);
    }
}

}  // namespace
