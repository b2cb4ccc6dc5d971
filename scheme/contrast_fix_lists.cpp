#include "scheme/contrast_fix_lists.h"

#include <algorithm>

#include "scheme/contrast.h"

namespace colvane::detail {

std::vector<Candidate> CandidatesOf(const ColorSpace& space, const std::vector<PackedColor>& colors,
                                    PackedColor original) {
    const Oklab target = ToOklab(original);
    std::vector<Candidate> list;
    list.reserve(colors.size());
    for (const PackedColor color : colors) {
        const Rgb rgb = Unpack(color);
        const Oklab lab =
            OklabOfLinear(space.Linear(rgb[0]), space.Linear(rgb[1]), space.Linear(rgb[2]));
        list.push_back({color, space.Luminance(rgb), OklabDistance(lab, target)});
    }
    return list;
}

std::vector<PackedColor> Colours216() {
    std::vector<PackedColor> colors;
    for (std::uint32_t r = 0; r < 256; r += kLevelStep) {
        for (std::uint32_t g = 0; g < 256; g += kLevelStep) {
            for (std::uint32_t b = 0; b < 256; b += kLevelStep)
                colors.push_back(PackColor(r, g, b));
        }
    }
    return colors;
}

namespace {

/// The candidates that meet the background, nearest first; of equal ones, the one listed first.
std::vector<Candidate> ByDistance(const Setting& setting, const std::vector<Candidate>& list) {
    std::vector<Candidate> sorted;
    std::copy_if(list.begin(), list.end(), std::back_inserter(sorted),
                 [&](const Candidate& c) { return setting.MeetsBack(c.luminance); });
    std::stable_sort(sorted.begin(), sorted.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance < b.distance;
    });
    return sorted;
}

}  // namespace

Choice SearchListed(const Setting& setting, const TextAndLinks<std::vector<Candidate>>& lists) {
    const std::vector<Candidate> texts = ByDistance(setting, lists.text);
    std::array<std::vector<Candidate>, 3> links;
    for (std::size_t i = 0; i < links.size(); ++i) links[i] = ByDistance(setting, lists.links[i]);
    // The least each link can cost whatever the text: its nearest candidate beside the
    // background, and what the links after the i-th add at least.
    std::array<double, 4> floorAfter{};
    for (std::size_t i = links.size(); i-- > 0;) {
        floorAfter[i] =
            floorAfter[i + 1] + (links[i].empty() ? kInfinity : links[i].front().distance);
    }
    Choice choice;
    for (const Candidate& text : texts) {
        // Every text after this one is at least as far: none can do better.
        if (text.distance + floorAfter[0] >= choice.cost) break;
        double cost = text.distance;
        TextAndLinks<PackedColor> colors{text.color, {}};
        for (std::size_t i = 0; i < links.size() && cost < choice.cost; ++i) {
            // A link this far or further, with the least of those after it, cannot beat the best.
            const double room = choice.cost - cost - floorAfter[i + 1];
            const Candidate* link = nullptr;
            for (const Candidate& c : links[i]) {
                if (c.distance >= room) break;
                if (LuminanceRatio(c.luminance, text.luminance) >= kLinkTextRatio) {
                    link = &c;
                    break;
                }
            }
            if (link == nullptr) {
                cost = kInfinity;
            } else {
                cost += link->distance;
                colors.links[i] = link->color;
            }
        }
        if (cost < choice.cost) choice = {cost, colors};
    }
    return choice;
}

Nearest NearestMeetingBack(const Setting& setting, const std::vector<Candidate>& list) {
    Nearest best;
    for (const Candidate& c : list) {
        if (setting.MeetsBack(c.luminance) && c.distance < best.distance) {
            best = {c.distance, c.color, c.luminance};
        }
    }
    return best;
}

}  // namespace colvane::detail
