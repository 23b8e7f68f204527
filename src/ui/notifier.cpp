#include "ui/notifier.h"

std::mutex& NotifierBase::Lock() {
    // Constructed on first use, so notifiers of static objects can fire during start-up.
    static std::mutex lock;
    return lock;
}
