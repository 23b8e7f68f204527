/*
 * Integer arithmetic that turns a DPI into a picture scale, and that scale into resource ids and
 * pixel lengths.
 */
#include "ui/display_scale.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

int ImageScaleForDpi(int dpi) {
    if (dpi <= 0) {
        dpi = kDefaultDpi;
    }
    // The list ascends, so the first match is the smallest: 120 DPI gives 12000 <= 125 * 96 and
    // returns 125.
    for (int scale : kImageScales) {
        // dpi / 96 <= scale / 100, in integers.
        if (dpi * kFullScale <= scale * kDefaultDpi) {
            return scale;
        }
    }
    return std::end(kImageScales)[-1];
}

int ScaledImageId(int id, int scalePercent) {
    if (id == 0) {
        return 0;
    }
    const auto* found = std::find(std::begin(kImageScales), std::end(kImageScales), scalePercent);
    // A scale outside the list counts as place 0; 150 has place 2, so id 7 becomes 2007.
    const int place =
        found == std::end(kImageScales) ? 0 : static_cast<int>(found - std::begin(kImageScales));
    return id + place * kScaledImageIdStep;
}

int ScalePixels(int pixels, int scalePercent) {
    const long long product = static_cast<long long>(pixels) * scalePercent;
    const long long half = kFullScale / 2;
    // Rounding works on the magnitude: -3 at 150 % is -450, then 500 / 100, so -5.
    const long long rounded = (std::llabs(product) + half) / kFullScale;
    return static_cast<int>(product < 0 ? -rounded : rounded);
}

double DpiFactor(int dpi) {
    return dpi <= 0 ? 1.0 : static_cast<double>(dpi) / kDefaultDpi;
}
