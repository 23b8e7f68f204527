// The test program starts as the products do: DLL search restricted and every delay-loaded DLL
// bound before the first test calls into one of them.
#include <gtest/gtest.h>

#include "win32/application_win.h"

namespace {

class DllSearchEnvironment : public ::testing::Environment {
public:
    void SetUp() override { win::HardenDllSearch(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DllSearchEnvironment);

}  // namespace
