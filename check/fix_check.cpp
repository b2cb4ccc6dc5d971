#include "check/fix_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "scheme/srgb.h"

namespace colvane::check {
namespace {

using Colors = std::array<HexColor, kRoleCount>;

Colors ColorsOf(const ColorScheme& scheme) {
    Colors colors{};
    for (ColorRole role : kRoles) {
        colors[RoleIndex(role)] = static_cast<HexColor>(SwapRedBlue(scheme.Composite(role)));
    }
    return colors;
}

/// Whether the colours meet the target in every pair that counts for the scheme.
bool MeetsTarget(const Colors& colors, const SchemeCheck& rated, const CheckOptions& options) {
    PageColors page = rated.page;
    page.colors = colors;
    return RateScheme(rated.scheme, std::move(page), options).passes;
}

struct FixedColors {
    ContrastFixResult result;
    Colors colors{};
};

FixedColors FixColors(const Colors& colors, const ContrastFixOptions& options) {
    ColorScheme scheme = SchemeOf(colors);
    FixedColors fixed;
    fixed.result = FixContrast(scheme, options);
    fixed.colors = ColorsOf(scheme);
    return fixed;
}

/// The colour on the way from `from` to `to`, mixed as light channel by channel, nearest `from`
/// for which `meets` holds; `to` where it holds nowhere nearer (or not even there). Along the way
/// the luminance changes steadily, so the contrast against any one colour does too.
template <typename Meets>
HexColor NearestOnTheWay(HexColor from, HexColor to, Meets meets) {
    const auto channel = [](HexColor hex, int shift) {
        return LinearChannel(static_cast<std::uint32_t>(hex >> shift & 0xFF));
    };
    const auto mix = [&](double t) {
        HexColor hex = 0;
        for (int shift : {16, 8, 0}) {
            const double linear =
                channel(from, shift) + t * (channel(to, shift) - channel(from, shift));
            hex |= static_cast<HexColor>(EncodeChannel(linear) << shift);
        }
        return hex;
    };
    if (meets(from)) return from;
    if (!meets(to)) return to;
    double near = 0.0;  // falls short
    double far = 1.0;   // meets
    for (int step = 0; step < 24; ++step) {
        const double middle = (near + far) / 2;
        (meets(mix(middle)) ? far : near) = middle;
    }
    return far == 1.0 ? to : mix(far);
}

/// The least change of a scheme that falls short. The background moves only where keeping it
/// cannot meet the target: where the links are underlined, colours that meet the background
/// alone may be enough.
FixedColors FixScheme(const SchemeCheck& rated, const CheckOptions& options) {
    ContrastFixOptions fixOptions = options.fixOptions;
    fixOptions.level = options.level;
    fixOptions.moveBackground = false;
    FixedColors fixed = FixColors(rated.page.colors, fixOptions);
    if (options.fixOptions.moveBackground && !MeetsTarget(fixed.colors, rated, options)) {
        fixOptions.moveBackground = true;
        fixed = FixColors(rated.page.colors, fixOptions);
    }
    // FixContrast keeps every link 3:1 from the text. Where that distance is not asked (the link
    // is underlined; for the text, every link is), the colour goes back towards its own as far
    // as the target allows.
    const Colors own = ColorsOf(SchemeOf(rated.page.colors));
    const bool linksFree =
        std::none_of(rated.required.begin() + kFirstLinkTextPair, rated.required.end(),
                     [](bool required) { return required; });
    for (ColorRole role : {ColorRole::Link, ColorRole::Vlink, ColorRole::Alink, ColorRole::Text}) {
        const std::size_t index = RoleIndex(role);
        const bool free =
            role == ColorRole::Text
                ? linksFree
                : !rated.required[kFirstLinkTextPair + index - RoleIndex(ColorRole::Link)];
        if (!free || fixed.colors[index] == own[index]) continue;
        fixed.colors[index] = NearestOnTheWay(own[index], fixed.colors[index], [&](HexColor color) {
            Colors trial = fixed.colors;
            trial[index] = color;
            return MeetsTarget(trial, rated, options);
        });
    }
    return fixed;
}

/// What would let a scheme that the fix leaves short meet the target: releasing locks, or
/// moving the background.
void AddHints(SchemeFix& fix, const SchemeCheck& rated, const CheckOptions& options) {
    CheckOptions trial = options;
    const auto meets = [&] { return MeetsTarget(FixScheme(rated, trial).colors, rated, options); };
    std::vector<ColorRole> locks;
    for (ColorRole role : kRoles) {
        if (role != ColorRole::Back && options.fixOptions.locked[RoleIndex(role)]) {
            locks.push_back(role);
        }
    }
    for (ColorRole role : locks) {
        trial = options;
        trial.fixOptions.locked[RoleIndex(role)] = false;
        if (meets()) fix.lockedInTheWay.push_back(role);
    }
    if (fix.lockedInTheWay.empty() && locks.size() > 1) {
        trial = options;
        for (ColorRole role : locks) trial.fixOptions.locked[RoleIndex(role)] = false;
        if (meets()) fix.lockedInTheWay = locks;
    }
    if (!options.fixOptions.moveBackground) {
        trial = options;
        trial.fixOptions.moveBackground = true;
        fix.backgroundWouldMeet = meets();
    }
}

const PageColors& ReadingOf(const PageSchemes& schemes, PageScheme scheme) {
    return scheme == PageScheme::Dark ? schemes.dark : schemes.light;
}

}  // namespace

const std::vector<CssSelectors>& FixSelectorSteps() {
    static const std::vector<CssSelectors> steps = [] {
        // Each prefix outweighs the one before: (0,1,0), (0,1,1), then (1,1,1) more than none.
        constexpr std::array<std::string_view, 4> kPrefixes{"", ":root ", "html:root ",
                                                            "html:root:not(#_) "};
        std::vector<CssSelectors> list;
        for (bool important : {false, true}) {
            for (std::string_view prefix : kPrefixes) {
                const std::string p(prefix);
                list.push_back(
                    {p + "body", p + "a:link", p + "a:visited", p + "a:active", important});
            }
        }
        return list;
    }();
    return steps;
}

PageFix SuggestFix(const PageCheck& check, const PageSchemes& read, const PageSource& source,
                   const CheckOptions& options) {
    PageFix fix;
    std::vector<const SchemeCheck*> failing;
    for (const SchemeCheck& rated : check.schemes) {
        if (!rated.passes) failing.push_back(&rated);
    }
    fix.withheld = std::any_of(failing.begin(), failing.end(), [](const SchemeCheck* rated) {
        return !rated->page.review.empty();
    });

    // The block's colours: each scheme of the page as read, those that fall short fixed. A page
    // without a dark scheme has one set of colours, whichever reading was rated.
    const bool two = check.hasDarkScheme;
    Colors light = ColorsOf(SchemeOf(read.light.colors));
    Colors dark = ColorsOf(SchemeOf(read.dark.colors));
    for (const SchemeCheck* rated : failing) {
        SchemeFix& schemeFix = fix.schemes.emplace_back();
        schemeFix.scheme = rated->scheme;
        schemeFix.colors = rated->page.colors;
        if (fix.withheld) continue;
        const FixedColors fixed = FixScheme(*rated, options);
        schemeFix.result = fixed.result;
        schemeFix.colors = fixed.colors;
        (two && rated->scheme == PageScheme::Dark ? dark : light) = fixed.colors;
    }
    if (fix.withheld) return fix;
    if (!two) dark = light;

    const bool changes = light != ColorsOf(SchemeOf(read.light.colors)) ||
                         (two && dark != ColorsOf(SchemeOf(read.dark.colors)));
    if (changes) {
        const bool darkRated =
            std::any_of(check.schemes.begin(), check.schemes.end(),
                        [](const SchemeCheck& rated) { return rated.scheme == PageScheme::Dark; });
        const ColorScheme lightScheme = SchemeOf(light);
        const ColorScheme darkScheme = SchemeOf(dark);
        PageSchemes again;
        const std::vector<CssSelectors>& steps = FixSelectorSteps();
        for (std::size_t step = 0; step < steps.size(); ++step) {
            std::string css = two ? BuildCss(lightScheme, darkScheme, steps[step])
                                  : BuildCss(lightScheme, steps[step]);
            PageSchemes reading = ReadSource(source, css);
            const bool shows = reading.light.colors == light &&
                               (!(two || darkRated) || reading.dark.colors == dark);
            if (step == 0 || shows) {
                fix.css = std::move(css);
                again = std::move(reading);
                fix.strengthened = step % (steps.size() / 2) != 0;
                fix.important = steps[step].important;
            }
            if (shows) {
                fix.applies = true;
                break;
            }
        }
        fix.met = true;
        for (const SchemeCheck& rated : check.schemes) {
            const bool meets =
                RateScheme(rated.scheme, ReadingOf(again, rated.scheme), options).passes;
            fix.met = fix.met && meets;
            for (SchemeFix& schemeFix : fix.schemes) {
                if (schemeFix.scheme == rated.scheme) schemeFix.met = meets;
            }
        }
    }
    // Hints where the colours themselves fall short, not where the page's rules overrode them.
    for (std::size_t i = 0; i < failing.size(); ++i) {
        SchemeFix& schemeFix = fix.schemes[i];
        if (!schemeFix.met && !MeetsTarget(schemeFix.colors, *failing[i], options)) {
            AddHints(schemeFix, *failing[i], options);
        }
    }
    return fix;
}

}  // namespace colvane::check
