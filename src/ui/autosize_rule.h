// How far an edit that grows while the user types must grow: downwards only, by at least a third
// of its height at a time so that it does not resize on every line.
#pragma once

#include <optional>

// The new client height for text that needs neededHeight pixels in an edit clientHeight high,
// or nullopt when the text fits (the edit never shrinks).
std::optional<int> GrownEditHeight(int neededHeight, int clientHeight);
