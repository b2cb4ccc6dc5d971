// FixContrast: the least change of the unlocked colours, summed over OKLab distances, that gives
// text and links a minimum ratio against the background (4.5:1 or 7:1) and the links 3:1 against
// the text.
//
// The search's own words:
// - target: the whole set of minimums above; a scheme meets it or not.
// - clearance: where a luminance may lie to meet a minimum against a reference luminance, [0,
//   below] or [above, white], with exact thresholds (contrast_fix_thresholds).
// - setting: the background's clearance for the level; "dark side" and "light side" are its two
//   spans, where text and links may lie.
// - box: a box of the RGB cube with a lower bound of its colours' distance from a target colour,
//   the distance to its OKLab hull (contrast_fix_boxes).
// - sweep, frontier: the nearest colours within a span whose one end moves, found lazily in order
//   of distance; a span family shares the fixed end (contrast_fix_sweeps).
// - text-and-links search: branch and bound over text boxes, each link the nearest its spans allow
//   (contrast_fix_text_links).
// - candidates, listed search: the few colours a role may take in the 216-colour mode or on a hue
//   line, all tried (contrast_fix_lists).
// - hue line: the colours of one OKLCh hue and chroma, from black to white
// (contrast_fix_hue_lines).
// - feasible, blocking pair: whether a background leaves room for the target at all, from the
//   luminances alone, and which pair stands in the way (contrast_fix_feasibility).
// - locked: a colour the fix must not change.
//
// Under FixMethod::LeastChange every 24-bit colour is a candidate and the text-and-links search
// runs; under KeepHue (and in the 216-colour mode) each role has its listed candidates. Where no
// choice meets the target on the background, the background moves only when asked: to the
// nearest background (along its own line under KeepHue) that is feasible, found in order of
// distance, and the others are then fixed on it.
#include "scheme/contrast_fix.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "scheme/color_operations.h"
#include "scheme/contrast_fix_feasibility.h"
#include "scheme/contrast_fix_hue_lines.h"
#include "scheme/contrast_fix_lists.h"

namespace colvane {

using detail::Candidate;
using detail::Choice;
using detail::ColorSpace;
using detail::kInfinity;
using detail::Luminances;
using detail::Nearest;
using detail::Setting;
using detail::TextAndLinks;

namespace {

constexpr std::array<ColorRole, 3> kLinks{ColorRole::Link, ColorRole::Vlink, ColorRole::Alink};

/// The roles of text and links.
constexpr TextAndLinks<ColorRole> kMoved{ColorRole::Text, kLinks};

template <class T, class F>
auto Each(const TextAndLinks<T>& of, F f) {
    using R = decltype(f(of.text));
    return TextAndLinks<R>{f(of.text), {f(of.links[0]), f(of.links[1]), f(of.links[2])}};
}

bool MeetsTarget(const ColorScheme& scheme, double minimum) {
    const PackedColor back = scheme.Composite(ColorRole::Back);
    const PackedColor text = scheme.Composite(ColorRole::Text);
    if (ContrastRatio(text, back) < minimum) return false;
    return std::all_of(kLinks.begin(), kLinks.end(), [&](ColorRole link) {
        const PackedColor color = scheme.Composite(link);
        return ContrastRatio(color, back) >= minimum &&
               ContrastRatio(color, text) >= kLinkTextRatio;
    });
}

/// The first pair of the scheme that falls short of the target.
std::optional<std::size_t> FirstFailingPair(const ColorScheme& scheme, double minimum) {
    for (std::size_t i = 0; i < kContrastPairs.size(); ++i) {
        const ContrastPair& pair = kContrastPairs[i];
        const double ratio =
            ContrastRatio(scheme.Composite(pair.foreground), scheme.Composite(pair.background));
        if (ratio < (pair.background == ColorRole::Text ? kLinkTextRatio : minimum)) return i;
    }
    return std::nullopt;
}

/// One run of the fix: the scheme's colours, the options, and what each role may become.
class Fix {
  public:
    Fix(const ColorScheme& scheme, const ContrastFixOptions& options)
        : levels_(scheme.Mode == ColorMode::Rgb216),
          method_(options.method),
          minimum_(MinimumOf(options.level)),
          white_(space_.White()),
          back_(scheme.Composite(ColorRole::Back)),
          originals_(Each(kMoved, [&](ColorRole r) { return scheme.Composite(r); })),
          locked_(Each(kMoved, [&](ColorRole r) { return options.locked[RoleIndex(r)]; })) {}

    [[nodiscard]] Setting SettingOn(PackedColor back) const {
        return detail::SettingOf(space_.Luminance(detail::Unpack(back)), minimum_, white_);
    }

    /// The least change of text and links on a background; infinite cost where none meets it.
    Choice SearchOn(PackedColor back) {
        const Setting setting = SettingOn(back);
        if (Listed()) return detail::SearchListed(setting, Lists());
        return detail::SearchTextAndLinks(space_, setting, originals_, locked_);
    }

    /// Each unlocked colour the nearest that meets the background alone; where none does, as it
    /// was.
    TextAndLinks<PackedColor> BackgroundAlone() {
        const Setting setting = SettingOn(back_);
        auto nearest = [&](PackedColor original, bool locked, const std::vector<Candidate>* list) {
            if (locked) return original;
            Nearest found;
            if (list != nullptr) {
                found = detail::NearestMeetingBack(setting, *list);
            } else {
                const detail::Grid grid(white_);
                found = detail::LinkSearch(space_, grid, setting, original).AgainstBackOnly();
            }
            return found.distance < kInfinity ? found.color : original;
        };
        const auto* lists = Listed() ? &Lists() : nullptr;
        TextAndLinks<PackedColor> colors;
        colors.text = nearest(originals_.text, locked_.text, lists ? &lists->text : nullptr);
        for (std::size_t i = 0; i < 3; ++i) {
            colors.links[i] =
                nearest(originals_.links[i], locked_.links[i], lists ? &lists->links[i] : nullptr);
        }
        return colors;
    }

    /// Whether the target can be met on a background of the luminance, and what blocks it.
    detail::Feasibility FeasibleOn(double ylo, double yhi, detail::Precision precision) {
        const TextAndLinks<const Luminances*> roles{
            &RoleLuminances().text,
            {&RoleLuminances().links[0], &RoleLuminances().links[1], &RoleLuminances().links[2]}};
        return detail::FeasibleOn(roles, ylo, yhi, minimum_, white_, precision);
    }

    /// The nearest background on which the target can be met: along the background's own line
    /// under KeepHue, among the 216 in their mode, else among all colours.
    std::optional<PackedColor> NearestFeasibleBack() {
        if (Listed()) {
            std::vector<Candidate> backs = detail::CandidatesOf(
                space_, levels_ ? detail::Colours216() : detail::HueLineColours(back_), back_);
            std::stable_sort(
                backs.begin(), backs.end(),
                [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
            for (const Candidate& c : backs) {
                if (FeasibleOn(c.luminance, c.luminance, detail::Precision::Exact).possible) {
                    return c.color;
                }
            }
            return std::nullopt;
        }
        return NearestFeasibleBackInCube();
    }

    /// What stands in the way on every background: a failing pair of two locked colours, else
    /// what blocks on black or white, whichever is nearer the background in luminance (the
    /// extremes leave text and links the most room on one side). A colour that falls short of
    /// the nearer extreme but meets the other is not what blocks: where, on the other, only a
    /// link against the text is left, that link is named.
    std::optional<std::size_t> BlockingWherever(const ColorScheme& scheme) {
        for (std::size_t i = 0; i < kContrastPairs.size(); ++i) {
            const ContrastPair& pair = kContrastPairs[i];
            if (pair.background == ColorRole::Back) continue;
            if (locked_.text && locked_.links[i - 4] &&
                ContrastRatio(scheme.Composite(pair.foreground),
                              scheme.Composite(pair.background)) < kLinkTextRatio) {
                return i;
            }
        }
        const double y = RelativeLuminance(back_) * 2.0 >= white_ ? white_ : 0.0;
        const detail::Feasibility there = FeasibleOn(y, y, detail::Precision::Exact);
        if (there.possible) return FirstFailingPair(scheme, minimum_);
        if (kContrastPairs[there.blockingPair].background == ColorRole::Back) {
            const double other = white_ - y;
            const detail::Feasibility opposite = FeasibleOn(other, other, detail::Precision::Exact);
            if (!opposite.possible &&
                kContrastPairs[opposite.blockingPair].background == ColorRole::Text) {
                return opposite.blockingPair;
            }
        }
        return there.blockingPair;
    }

    PackedColor Back() const { return back_; }
    double Minimum() const { return minimum_; }

  private:
    [[nodiscard]] bool Listed() const { return levels_ || method_ == FixMethod::KeepHue; }

    /// Each role's candidates: its own colour when locked, else the 216 or its hue line.
    const TextAndLinks<std::vector<Candidate>>& Lists() {
        if (!lists_) {
            auto list = [&](PackedColor original, bool locked) {
                const std::vector<PackedColor> colors = locked ? std::vector<PackedColor>{original}
                                                        : levels_
                                                            ? detail::Colours216()
                                                            : detail::HueLineColours(original);
                return detail::CandidatesOf(space_, colors, original);
            };
            lists_.emplace();
            lists_->text = list(originals_.text, locked_.text);
            for (std::size_t i = 0; i < 3; ++i) {
                lists_->links[i] = list(originals_.links[i], locked_.links[i]);
            }
        }
        return *lists_;
    }

    /// The luminances each role may take.
    const TextAndLinks<Luminances>& RoleLuminances() {
        if (!luminances_) {
            auto of = [&](const std::vector<Candidate>* list, PackedColor original, bool locked) {
                if (locked) return Luminances({space_.Luminance(detail::Unpack(original))});
                if (list == nullptr) return Luminances(space_);
                std::vector<double> values;
                for (const Candidate& c : *list) values.push_back(c.luminance);
                return Luminances(std::move(values));
            };
            const auto* lists = Listed() ? &Lists() : nullptr;
            luminances_ = std::make_unique<TextAndLinks<Luminances>>(TextAndLinks<Luminances>{
                of(lists ? &lists->text : nullptr, originals_.text, locked_.text),
                {of(lists ? &lists->links[0] : nullptr, originals_.links[0], locked_.links[0]),
                 of(lists ? &lists->links[1] : nullptr, originals_.links[1], locked_.links[1]),
                 of(lists ? &lists->links[2] : nullptr, originals_.links[2], locked_.links[2])}});
        }
        return *luminances_;
    }

    /// Best-first over boxes of background colours: a box whose luminances cannot allow the
    /// target even with every colour's luminance taken as continuous is dropped; a single colour
    /// is checked exactly when it comes first.
    std::optional<PackedColor> NearestFeasibleBackInCube() {
        using detail::Box;
        const Oklab target = ToOklab(back_);
        detail::BoxHeap heap;
        auto offer = [&](const detail::Rgb& lo, const detail::Rgb& hi, const Box& from) {
            Box box = detail::MakeBox(space_, lo, hi, from);
            if (!FeasibleOn(box.ylo(), box.yhi(), detail::Precision::Relaxed).possible) return;
            box.bound = detail::HullDistance(box, target);
            heap.Push(box);
        };
        const Box cube = detail::WholeCube(space_);
        offer(cube.lo.rgb, cube.hi.rgb, cube);
        while (!heap.Empty()) {
            const Box box = heap.Pop();
            if (box.OneColour()) {
                if (FeasibleOn(box.ylo(), box.ylo(), detail::Precision::Exact).possible) {
                    return detail::Pack(box.lo.rgb);
                }
                continue;
            }
            for (const auto& [lo, hi] : detail::Halves(box)) offer(lo, hi, box);
        }
        return std::nullopt;
    }

    const ColorSpace space_;
    bool levels_;
    FixMethod method_;
    double minimum_;
    double white_;
    PackedColor back_;
    TextAndLinks<PackedColor> originals_;
    TextAndLinks<bool> locked_;
    std::optional<TextAndLinks<std::vector<Candidate>>> lists_;
    // Held by pointer: Luminances has no default, which std::optional's checks would need.
    std::unique_ptr<TextAndLinks<Luminances>> luminances_;
};

void SetColor(ColorScheme& scheme, ColorRole role, PackedColor color) {
    SetRoleHex(scheme, role, static_cast<HexColor>(SwapRedBlue(color)));
}

void Apply(ColorScheme& scheme, const TextAndLinks<PackedColor>& colors) {
    SetColor(scheme, kMoved.text, colors.text);
    for (std::size_t i = 0; i < kLinks.size(); ++i) SetColor(scheme, kLinks[i], colors.links[i]);
    ClampColors(scheme);
}

ContrastFixResult Blocked(FixOutcome outcome, std::optional<std::size_t> pair, double minimum) {
    ContrastFixResult result{outcome, pair, 0.0};
    if (pair) result.blockingMinimum = *pair >= 4 ? kLinkTextRatio : minimum;
    return result;
}

}  // namespace

std::string BlockingPairText(const ContrastFixResult& result) {
    if (!result.blockingPair) return {};
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%g:1", result.blockingMinimum);
    return std::string(kContrastPairs[*result.blockingPair].label) + " " + ratio;
}

ContrastFixResult FixContrast(ColorScheme& scheme, const ContrastFixOptions& options) {
    ClampColors(scheme);
    if (scheme.Mode == ColorMode::Rgb216) {
        ApplyColorMode(scheme);
        ClampColors(scheme);
    }
    const double minimum = MinimumOf(options.level);
    if (MeetsTarget(scheme, minimum)) return {};

    Fix fix(scheme, options);
    const double back = RelativeLuminance(fix.Back());
    // The luminances taken as continuous say at once, for most schemes that have no choice,
    // that none has one; the search would have to run out to say so.
    const detail::Feasibility relaxed = fix.FeasibleOn(back, back, detail::Precision::Relaxed);
    const Choice here = relaxed.possible ? fix.SearchOn(fix.Back()) : Choice{};
    if (here.cost < kInfinity) {
        Apply(scheme, here.colors);
        return {FixOutcome::Met, std::nullopt, 0.0};
    }
    if (options.moveBackground) {
        if (const std::optional<PackedColor> moved = fix.NearestFeasibleBack()) {
            const Choice there = fix.SearchOn(*moved);
            if (there.cost < kInfinity) {
                SetColor(scheme, ColorRole::Back, *moved);
                Apply(scheme, there.colors);
                return {FixOutcome::BackgroundMoved, std::nullopt, 0.0};
            }
        }
        return Blocked(FixOutcome::Unchanged, fix.BlockingWherever(scheme), minimum);
    }
    Apply(scheme, fix.BackgroundAlone());
    const detail::Feasibility feasibility =
        relaxed.possible ? fix.FeasibleOn(back, back, detail::Precision::Exact) : relaxed;
    // The luminances say what blocks; should they ever find room the search did not, the first
    // pair that still falls short is named instead.
    std::optional<std::size_t> blocking;
    if (!feasibility.possible) blocking = feasibility.blockingPair;
    if (!blocking) blocking = FirstFailingPair(scheme, minimum);
    return Blocked(FixOutcome::BackgroundOnly, blocking, minimum);
}

ContrastFixResult FixContrast(ColorScheme& scheme) {
    ContrastFixOptions options;
    options.method = FixMethod::LeastChange;
    return FixContrast(scheme, options);
}

}  // namespace colvane
