#include "scheme/contrast_fix_text_links.h"

#include <algorithm>

#include "scheme/contrast.h"

namespace colvane::detail {

Setting SettingOf(double back, double minimum, double white) {
    return {white, ClearanceOf(back, minimum, white)};
}

LinkSearch::LinkSearch(const ColorSpace& space, const Grid& grid, const Setting& setting,
                       PackedColor original)
    : setting_(setting),
      target_(ToOklab(original)),
      darkBelow_(space, grid, target_, 0.0, Direction::Downward),
      darkBetween_(space, grid, target_, setting.back.below, Direction::Upward),
      lightAbove_(space, grid, target_, setting.white, Direction::Upward),
      lightBetween_(space, grid, target_, setting.back.above, Direction::Downward) {}

Nearest LinkSearch::WithText(Side side, const Clearance& text) {
    // Darker than dark text by 3:1, lighter by 3:1 yet still dark enough for the background, or
    // on the background's light side; the mirror image for light text.
    if (side == Side::Dark) {
        return Least(Least(darkBelow_.At(text.below), darkBetween_.At(text.above)), LightAlone());
    }
    return Least(Least(lightAbove_.At(text.above), lightBetween_.At(text.below)), DarkAlone());
}

double LinkSearch::BoundWithText(Side side, const Clearance& darkest, const Clearance& lightest) {
    if (side == Side::Dark) {
        return std::min({darkBelow_.LowerBound(lightest.below),
                         darkBetween_.LowerBound(darkest.above), LightAlone().distance});
    }
    return std::min({lightAbove_.LowerBound(darkest.above),
                     lightBetween_.LowerBound(lightest.below), DarkAlone().distance});
}

const Nearest& LinkSearch::DarkAlone() {
    if (!darkAlone_) darkAlone_ = darkBelow_.At(setting_.back.below);
    return *darkAlone_;
}

const Nearest& LinkSearch::LightAlone() {
    if (!lightAlone_) lightAlone_ = lightAbove_.At(setting_.back.above);
    return *lightAlone_;
}

namespace {

/// A link as the text search sees it: searched, or locked at its own colour.
struct LinkRole {
    std::optional<LinkSearch> search;
    PackedColor locked = 0;
    double lockedLuminance = 0.0;

    Nearest WithText(const Setting& setting, Side side, const Clearance& text) {
        if (search) return search->WithText(side, text);
        if (!setting.MeetsBack(lockedLuminance) || !text.Holds(lockedLuminance)) return {};
        return {0.0, locked, lockedLuminance};
    }
    double BoundWithText(const Setting& setting, Side side, const Clearance& darkest,
                         const Clearance& lightest) {
        if (search) return search->BoundWithText(side, darkest, lightest);
        // Some text between the two leaves the link 3:1 away: darker than the lightest text
        // allows, or lighter than the darkest.
        const bool apart = lockedLuminance <= lightest.below || lockedLuminance >= darkest.above;
        return setting.MeetsBack(lockedLuminance) && apart ? 0.0 : kInfinity;
    }
};

}  // namespace

Choice SearchTextAndLinks(const ColorSpace& space, const Setting& setting,
                          const TextAndLinks<PackedColor>& originals,
                          const TextAndLinks<bool>& locked) {
    const Grid grid(setting.white);
    const Oklab text = ToOklab(originals.text);
    std::array<LinkRole, 3> links;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (locked.links[i]) {
            links[i].locked = originals.links[i];
            links[i].lockedLuminance = space.Luminance(Unpack(originals.links[i]));
        } else {
            links[i].search.emplace(space, grid, setting, originals.links[i]);
        }
    }
    // A lower bound of the links' summed cost for text anywhere in [ylo, yhi], summing no further
    // than the limit.
    auto linkBound = [&](double ylo, double yhi, double limit) {
        double best = kInfinity;
        for (const Side side : {Side::Dark, Side::Light}) {
            const Span allowed = setting.Of(side);
            if (!allowed.Meets(ylo, yhi)) continue;
            const Clearance darkest =
                ClearanceOf(std::max(ylo, allowed.lo), kLinkTextRatio, setting.white);
            const Clearance lightest =
                ClearanceOf(std::min(yhi, allowed.hi), kLinkTextRatio, setting.white);
            double sum = 0.0;
            for (LinkRole& link : links) {
                sum += link.BoundWithText(setting, side, darkest, lightest);
                if (sum >= std::min(best, limit)) break;
            }
            best = std::min(best, sum);
        }
        return best;
    };
    // The links' exact cost for text of luminance y, and the links themselves.
    auto linkCost = [&](double y, double limit, std::array<Nearest, 3>& found) {
        const Side side = setting.Dark().Holds(y) ? Side::Dark : Side::Light;
        const Clearance clearance = ClearanceOf(y, kLinkTextRatio, setting.white);
        double sum = 0.0;
        for (std::size_t i = 0; i < links.size() && sum < limit; ++i) {
            found[i] = links[i].WithText(setting, side, clearance);
            sum += found[i].distance;
        }
        return sum;
    };

    // Best-first over the text colour: a box is bounded by its own distance plus the links' cost
    // for the luminances it spans.
    Choice choice;
    BoxHeap heap;
    // A text box is taken in once for each side of the background, shrunk to that side.
    auto offerSide = [&](Rgb lo, Rgb hi, const Box& from, const Span& side) {
        if (!space.Clip(lo, hi, side)) return;
        Box box = MakeBox(space, lo, hi, from);
        const double own = BoxBound(space, box, text, side);
        if (own >= choice.cost) return;
        if (box.OneColour()) {
            std::array<Nearest, 3> found;
            const double cost = own + linkCost(box.ylo(), choice.cost - own, found);
            if (cost < choice.cost) {
                choice = {cost,
                          {Pack(box.lo.rgb), {found[0].color, found[1].color, found[2].color}}};
            }
            return;
        }
        box.bound = own + linkBound(box.ylo(), box.yhi(), choice.cost - own);
        if (box.bound < choice.cost) heap.Push(box);
    };
    auto offer = [&](const Rgb& lo, const Rgb& hi, const Box& from) {
        offerSide(lo, hi, from, setting.Dark());
        offerSide(lo, hi, from, setting.Light());
    };
    // A locked text is the one colour searched.
    const Box start = locked.text ? MakeBox(space, Unpack(originals.text), Unpack(originals.text),
                                            WholeCube(space))
                                  : WholeCube(space);
    offer(start.lo.rgb, start.hi.rgb, start);
    while (!heap.Empty()) {
        const Box box = heap.Pop();
        if (box.bound >= choice.cost) break;
        for (const auto& [lo, hi] : LuminanceHalves(box)) offer(lo, hi, box);
    }
    return choice;
}

}  // namespace colvane::detail
