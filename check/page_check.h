// colvane-check: the contrast workbench from the command line, for whole sites and CI.
//
// The program (main.cpp) parses its options with CLI11 and goes through its paths one file after
// another: site_walk finds the pages (and, when asked, the style sheets) of a folder in sorted
// order, leaving out what the exclude patterns name (exclude), the page reader's PageFile reads
// one file (or standard input) into a buffer that is reused from file to file, the page_style
// library reads the page's five colours under the light and the dark preference (with one
// StyleSheetCache for the run, so a shared sheet is parsed once), and this file rates each scheme
// with scheme's RatePairs as the window's contrast panel does, links against the text only where
// no underline tells them apart. With --fix, fix_check finds the least change, writes it as one
// CSS block for both schemes and reads the page again with the block added, strengthening its
// selectors until they win; report writes the results as text, JSON Lines or GitHub annotations.
// Nothing here holds more than one page at a time.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page_style/page_colors.h"
#include "page_style/text_rating.h"
#include "scheme/color_scheme.h"
#include "scheme/color_vision.h"
#include "scheme/contrast.h"
#include "scheme/contrast_fix.h"
#include "scheme/pair_rating.h"

namespace colvane::check {

/// The pair of the unvisited link against the text in kContrastPairs; the visited and the active
/// link's follow it.
constexpr std::size_t kFirstLinkTextPair = 4;

/// The light or the dark reading of a page.
enum class PageScheme : std::uint8_t { Light, Dark };

/// Which readings are rated: both (the dark one where the page has a dark scheme), or one.
enum class SchemeChoice : std::uint8_t { Both, Light, Dark };

/// Which text elements the reports list: none (and the reading does not look for them), those
/// that fall short or need review, or all.
enum class ElementChoice : std::uint8_t { None, Failing, All };

struct CheckOptions {
    /// The target: text and links against the background 4.5:1 (AA) or 7:1 (AAA); links against
    /// the text 3:1 at both levels, where they have no underline. The fix aims at the same target.
    ContrastLevel level = ContrastLevel::AA;
    ColorVision vision = ColorVision::Normal;
    SchemeChoice schemes = SchemeChoice::Both;
    /// Links against the text 3:1 even where they are underlined.
    bool strictLinks = false;
    /// Each text element is rated beside the scheme unless None.
    ElementChoice elements = ElementChoice::Failing;
    bool fix = false;
    /// How the fix moves colours: its level is taken from `level`.
    ContrastFixOptions fixOptions;
};

/// One reading of a page rated against the target.
struct SchemeCheck {
    PageScheme scheme = PageScheme::Light;
    PageColors page;
    PairRatings pairs{};
    /// Whether each pair counts: a link against the text only where the link has no underline.
    std::array<bool, kContrastPairs.size()> required{};
    /// Every pair that counts meets the target.
    bool passes = false;
    /// Each of page.elements rated, in its order; empty where elements are not rated.
    std::vector<TextRating> elements;

    /// Whether an element without a flag falls short.
    [[nodiscard]] bool elementFails() const;
    /// Whether the reading cannot be sure of the colours: of the page or of an element.
    [[nodiscard]] bool needsReview() const;
    /// Fail where a pair that counts or an element without a flag falls short, else Review where
    /// needsReview(), else Pass.
    [[nodiscard]] Verdict verdict() const;
};

/// The fix of one scheme that falls short.
struct SchemeFix {
    PageScheme scheme = PageScheme::Light;
    /// What FixContrast found for the scheme's colours.
    ContrastFixResult result;
    std::array<HexColor, kRoleCount> colors{};
    /// The page read again with the block meets the target in this scheme.
    bool met = false;
    /// Locked colours whose release lets the target be met (where it is not).
    std::vector<ColorRole> lockedInTheWay;
    /// --move-background would meet the target (where it is not, and it was not given).
    bool backgroundWouldMeet = false;
};

/// The least change that meets the target, as one CSS block for the schemes of the page, checked
/// by reading the page again with the block added.
struct PageFix {
    /// No fix is offered: a scheme that falls short has colours to review (an image, opacity,
    /// a filter), which a change of colours could make worse.
    bool withheld = false;
    std::vector<SchemeFix> schemes;  // the rated schemes that fall short, in order
    /// The block as the reports give it; empty where nothing changes.
    std::string css;
    /// The page read again shows the block's colours: its rules win over the page's.
    bool applies = false;
    /// The selectors were made stronger than body and a:link, or `!important` added, to win.
    bool strengthened = false;
    bool important = false;
    /// Every rated scheme of the page read again meets the target.
    bool met = false;
};

/// A page rated in the schemes that the options ask for.
struct PageCheck {
    std::vector<SchemeCheck> schemes;  // light first
    bool hasDarkScheme = false;
    std::optional<PageFix> fix;  // only when asked for and the page falls short

    /// The worst verdict of the schemes.
    [[nodiscard]] Verdict verdict() const;
};

/// A page's bytes and where its sheets are found: enough to read it again with more CSS.
struct PageSource {
    std::string_view bytes;
    std::filesystem::path baseFolder;
    bool isStyleSheet = false;
    std::string name;  // the file's name, as notes on the page itself name it
    StyleSheetCache* cache = nullptr;
    css::FileSystem* files = nullptr;  // the disk where null
    /// What reading the file said of it (empty, binary), put before each reading's own notes.
    std::vector<PageNote> fileNotes;
};

/// Both readings of the page, with `css` added at its end: in a `<style>` element for a page, as
/// more text for a style sheet.
[[nodiscard]] PageSchemes ReadSource(const PageSource& source, std::string_view css = {},
                                     const PageReadOptions& options = {});

/// The options of the element ratings that go with the check's.
[[nodiscard]] TextRatingOptions TextRatingOptionsOf(const CheckOptions& options);

/// One reading rated: each pair under the colour vision of the options, against the target of
/// its level where it counts, and its text elements unless the options leave them out.
[[nodiscard]] SchemeCheck RateScheme(PageScheme scheme, PageColors page,
                                     const CheckOptions& options);

/// The schemes of a page read that the options ask for, rated as the contrast panel rates them
/// (under the colour vision of the options), without a fix.
[[nodiscard]] PageCheck RatePage(const PageSchemes& read, const CheckOptions& options);
/// The same, the ratings taking the text elements of `read` instead of copying them (its colours
/// and notes stay).
[[nodiscard]] PageCheck RatePageTakingElements(PageSchemes& read, const CheckOptions& options);

/// Reads the page, rates it and, with options.fix and a page that falls short, adds the fix.
[[nodiscard]] PageCheck CheckPage(const PageSource& source, const CheckOptions& options);

/// The scheme's colours as a colour scheme, clamped.
[[nodiscard]] ColorScheme SchemeOf(const std::array<HexColor, kRoleCount>& colors);

}  // namespace colvane::check
