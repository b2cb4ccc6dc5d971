#include "scheme/contrast_fix_thresholds.h"

#include <cmath>

#include "scheme/contrast.h"

namespace colvane::detail {

Clearance ClearanceOf(double reference, double minimum, double white) {
    // Each side changes from meeting to failing once; the search starts where the algebra puts it.
    auto meets = [reference, minimum](double y) { return LuminanceRatio(y, reference) >= minimum; };
    Clearance clearance{-1.0, 2.0};
    if (meets(0.0)) {
        clearance.below = LastHolding(0.0, reference, (reference + 0.05) / minimum - 0.05, meets);
    }
    if (meets(white)) {
        const double lastFailing =
            LastHolding(reference, white, (reference + 0.05) * minimum - 0.05,
                        [&](double y) { return !meets(y); });
        clearance.above = std::nextafter(lastFailing, 2.0);
    }
    return clearance;
}

}  // namespace colvane::detail
