// The contrast fix's fourth idea: the search over all colours for text and links together. Once
// the text colour is fixed, the three links no longer depend on each other: each is the nearest
// colour to its original within a union of luminance spans. So a best-first branch and bound runs
// over boxes of text colours; a box is bounded by its own distance plus, for each link, what the
// link's sweeps already know of the nearest distance over the spans that any text in the box
// would allow.
#pragma once

#include <array>
#include <optional>

#include "scheme/contrast_fix_sweeps.h"

namespace colvane::detail {

/// The moved colours, text and links, each with something of its own.
template <class T>
struct TextAndLinks {
    T text{};
    std::array<T, 3> links{};
};

/// Which side of the background a colour's luminance lies on.
enum class Side { Dark, Light };

/// What the colours are measured against: where the background lets text and links lie.
struct Setting {
    double white;    // the luminance of white, the highest there is
    Clearance back;  // where text and links may lie against the background
    [[nodiscard]] Span Dark() const { return {0.0, back.below}; }
    [[nodiscard]] Span Light() const { return {back.above, white}; }
    [[nodiscard]] Span Of(Side side) const { return side == Side::Dark ? Dark() : Light(); }
    [[nodiscard]] bool MeetsBack(double y) const { return Dark().Holds(y) || Light().Holds(y); }
};

/// Setting of a background luminance for a minimum ratio of text and links against it.
[[nodiscard]] Setting SettingOf(double back, double minimum, double white);

/// One link's nearest replacements, for every place the text can take.
class LinkSearch {
  public:
    LinkSearch(const ColorSpace& space, const Grid& grid, const Setting& setting,
               PackedColor original);

    /// The nearest link colour for text on the given side of the background whose clearance for
    /// 3:1 is given: beyond the text by 3:1 on the text's side, either way, or on the
    /// background's other side.
    Nearest WithText(Side side, const Clearance& text);
    /// A lower bound of WithText for any text on the side between a darkest and a lightest text,
    /// given the clearance of each: the spans that those two allow hold all the others'.
    double BoundWithText(Side side, const Clearance& darkest, const Clearance& lightest);
    /// The nearest colour that meets the background alone.
    Nearest AgainstBackOnly() { return Least(DarkAlone(), LightAlone()); }

  private:
    static Nearest Least(const Nearest& a, const Nearest& b) {
        return b.distance < a.distance ? b : a;
    }
    const Nearest& DarkAlone();
    const Nearest& LightAlone();

    const Setting& setting_;
    Oklab target_;
    SpanFamily darkBelow_;     // [0, v]
    SpanFamily darkBetween_;   // [v, the background's dark clearance]
    SpanFamily lightAbove_;    // [v, white]
    SpanFamily lightBetween_;  // [the background's light clearance, v]
    std::optional<Nearest> darkAlone_, lightAlone_;
};

/// The chosen colours of text and links and their summed distance (infinity for none).
struct Choice {
    double cost = kInfinity;
    TextAndLinks<PackedColor> colors{};
};

/// The least summed OKLab distance over all 24-bit text and link colours that meet the target:
/// text and links within the setting, links 3:1 against the text. A locked colour stays.
[[nodiscard]] Choice SearchTextAndLinks(const ColorSpace& space, const Setting& setting,
                                        const TextAndLinks<PackedColor>& originals,
                                        const TextAndLinks<bool>& locked);

}  // namespace colvane::detail
