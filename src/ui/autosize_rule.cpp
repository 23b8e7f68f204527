/*
 * Growth takes the larger of the need and a third more height: 95 needed in 90 gives 120.
 */
#include "ui/autosize_rule.h"

#include <algorithm>

std::optional<int> GrownEditHeight(int neededHeight, int clientHeight) {
    if (neededHeight <= clientHeight) {
        return std::nullopt;
    }
    return std::max(neededHeight, clientHeight + clientHeight / 3);
}
