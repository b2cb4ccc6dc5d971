#include "scheme/contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scheme/srgb.h"

namespace colvane {

double LuminanceOfLinear(double red, double green, double blue) {
    return kLuminanceWeights[0] * red + kLuminanceWeights[1] * green + kLuminanceWeights[2] * blue;
}

double RelativeLuminance(PackedColor color) {
    return LuminanceOfLinear(LinearChannel(RedOf(color)), LinearChannel(GreenOf(color)),
                             LinearChannel(BlueOf(color)));
}

double LuminanceRatio(double first, double second) {
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

double ContrastRatio(PackedColor first, PackedColor second) {
    return LuminanceRatio(RelativeLuminance(first), RelativeLuminance(second));
}

std::string RatioText(double ratio) {
    // The hundredths are cut off, never rounded up: a ratio just below 4.5 must not read 4.50
    // beside a failing verdict. fma gives the sign of 100 * ratio - k without rounding it away.
    auto hundredths = static_cast<long long>(std::floor(ratio * 100.0));
    while (std::fma(ratio, 100.0, -static_cast<double>(hundredths)) < 0.0) --hundredths;
    while (std::fma(ratio, 100.0, -static_cast<double>(hundredths + 1)) >= 0.0) ++hundredths;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
    return text;
}

double MinimumOf(ContrastLevel level) { return level == ContrastLevel::AAA ? kAaaRatio : kAaRatio; }

ContrastVerdict TextVerdict(double ratio) {
    if (ratio >= kAaaRatio) return ContrastVerdict::Aaa;
    if (ratio >= kAaRatio) return ContrastVerdict::Aa;
    if (ratio >= kLargeTextRatio) return ContrastVerdict::LargeOnly;
    return ContrastVerdict::Fail;
}

bool LinkTextDistinct(double ratio) { return ratio >= kLinkTextRatio; }

PairVerdict VerdictOfPair(const ContrastPair& pair, double ratio) {
    if (pair.background == ColorRole::Text) {
        return LinkTextDistinct(ratio) ? PairVerdict{"適合", "pass", false}
                                       : PairVerdict{"不適合", "fail", true};
    }
    switch (TextVerdict(ratio)) {
        case ContrastVerdict::Aaa: return {"AAA", "AAA", false};
        case ContrastVerdict::Aa: return {"AA", "AA", false};
        case ContrastVerdict::LargeOnly: return {"大きな文字", "large", false};
        case ContrastVerdict::Fail: break;
    }
    return {"不適合", "fail", true};
}

}  // namespace colvane
