// Unpredictable values from the system's random number generator, for what another process must
// not guess: tokens of private messages, names of temporary files.
#pragma once

#include <cstdint>
#include <string>

namespace win {

// A value drawn from the system's cryptographic generator. Without one (which Windows does not
// allow to fail) the process ends: a guessable value would be worse than none.
uint64_t Random64();

// 16 random bytes as 32 lowercase hexadecimal digits: a name nobody can predict.
std::wstring RandomHexName();

}  // namespace win
