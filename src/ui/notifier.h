// Typed event sources and listeners.
//
// A source embeds a Notifier<XEvents>; a listener derives from XEvents (which derives from
// NotifierEventsBase), overrides the slots it cares about and registers with Advise. One lock
// guards the listener lists of every notifier in the process, and it is never held while a
// listener runs, so a listener may advise, unadvise or fire from inside its own call.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class NotifierEventsBase {
public:
    static constexpr int32_t kValidStamp = 0xF0F0;

    // A notifier treats a registered listener whose stamp is not kValidStamp as dead.
    int32_t m_nStamp = kValidStamp;

protected:
    NotifierEventsBase() = default;
    NotifierEventsBase(const NotifierEventsBase&) = default;
    NotifierEventsBase& operator=(const NotifierEventsBase&) = default;
    // Listeners are never deleted through their events interface.
    ~NotifierEventsBase() = default;
};

class NotifierBase {
public:
    // The one process-wide lock of all listener lists.
    static std::mutex& Lock();
};

template <class TEvents>
class Notifier;

// Firing cursor: an index into the live listener array, so listeners that unadvise or advise
// during a fire shift what the cursor sees next.
class NotifierIterator {
public:
    template <class TEvents>
    bool Next(Notifier<TEvents>& notifier, TEvents*& listener);

private:
    size_t m_nIndex = 0;
};

template <class TEvents>
class Notifier : public NotifierBase {
public:
    Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    // Registers a listener once; returns its index (the existing one if already registered).
    int Advise(TEvents* listener) {
        std::lock_guard lock(Lock());
        for (size_t i = 0; i < m_listeners.size(); ++i) {
            if (m_listeners[i] == listener) {
                return static_cast<int>(i);
            }
        }
        m_listeners.push_back(listener);
        return static_cast<int>(m_listeners.size() - 1);
    }

    // Removes the first entry equal to the listener; returns the index it had, or -1.
    int Unadvise(TEvents* listener) {
        std::lock_guard lock(Lock());
        for (size_t i = 0; i < m_listeners.size(); ++i) {
            if (m_listeners[i] == listener) {
                m_listeners.erase(m_listeners.begin() + static_cast<std::ptrdiff_t>(i));
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Calls slot(args...) on every live listener in registration order. Exceptions thrown by a
    // listener are swallowed and the next listener is still called.
    template <class Slot, class... Args>
    void Fire(Slot slot, Args&&... args) {
        if (!m_bEnabled) {
            return;
        }
        NotifierIterator cursor;
        for (;;) {
            TEvents* listener = nullptr;
            try {
                if (!cursor.Next(*this, listener)) {
                    return;
                }
            } catch (...) {
                return;
            }
            try {
                std::invoke(slot, listener, args...);
            } catch (...) {
                // A failing listener must not stop the source or the other listeners.
            }
        }
    }

    bool m_bEnabled = true;

private:
    friend class NotifierIterator;
    std::vector<TEvents*> m_listeners;
};

template <class TEvents>
bool NotifierIterator::Next(Notifier<TEvents>& notifier, TEvents*& listener) {
    listener = nullptr;
    std::lock_guard lock(NotifierBase::Lock());
    auto& listeners = notifier.m_listeners;
    while (m_nIndex < listeners.size()) {
        TEvents* candidate = listeners[m_nIndex];
        if (candidate->m_nStamp == NotifierEventsBase::kValidStamp) {
            listener = candidate;
            break;
        }
        listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(m_nIndex));
    }
    ++m_nIndex;
    return listener != nullptr;
}
