#include "check/page_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "check/fix_check.h"

namespace colvane::check {
namespace {

PackedColor ToPacked(HexColor hex) { return SwapRedBlue(static_cast<std::uint32_t>(hex)); }

/// The bytes of the page with `css` added at the end, in the page's own encoding: a UTF-16 page
/// (by its byte order mark) takes the ASCII of the block as UTF-16 too.
std::string WithBlock(std::string_view bytes, std::string_view css, bool isStyleSheet) {
    const std::string_view page = bytes.substr(0, kMaxPageFileSize);
    const std::string addition =
        isStyleSheet ? "\n" + std::string(css) : "\n<style>\n" + std::string(css) + "</style>\n";
    std::string out(page);
    const bool littleEndian = page.starts_with("\xFF\xFE");
    const bool bigEndian = page.starts_with("\xFE\xFF");
    if (!littleEndian && !bigEndian) return out + addition;
    for (const char c : addition) {
        out += littleEndian ? c : '\0';
        out += littleEndian ? '\0' : c;
    }
    return out;
}

}  // namespace

bool SchemeCheck::elementFails() const {
    return std::any_of(elements.begin(), elements.end(),
                       [](const TextRating& rating) { return rating.verdict == Verdict::Fail; });
}

bool SchemeCheck::needsReview() const {
    return !page.review.empty() ||
           std::any_of(elements.begin(), elements.end(),
                       [](const TextRating& rating) { return rating.verdict == Verdict::Review; });
}

Verdict SchemeCheck::verdict() const {
    if (!passes || elementFails()) return Verdict::Fail;
    return needsReview() ? Verdict::Review : Verdict::Pass;
}

Verdict PageCheck::verdict() const {
    Verdict worst = Verdict::Pass;
    for (const SchemeCheck& rated : schemes) worst = std::max(worst, rated.verdict());
    return worst;
}

ColorScheme SchemeOf(const std::array<HexColor, kRoleCount>& colors) {
    ColorScheme scheme;
    for (ColorRole role : kRoles) SetRoleHex(scheme, role, colors[RoleIndex(role)]);
    ClampColors(scheme);
    return scheme;
}

TextRatingOptions TextRatingOptionsOf(const CheckOptions& options) {
    return {options.level, options.vision, options.strictLinks};
}

SchemeCheck RateScheme(PageScheme scheme, PageColors page, const CheckOptions& options) {
    SchemeCheck rated;
    rated.scheme = scheme;
    std::array<PackedColor, kRoleCount> colors{};
    for (std::size_t i = 0; i < kRoleCount; ++i) colors[i] = ToPacked(page.colors[i]);
    rated.pairs = RatePairs(colors, options.vision, options.level);
    rated.passes = true;
    for (std::size_t i = 0; i < kContrastPairs.size(); ++i) {
        const bool againstText = kContrastPairs[i].background == ColorRole::Text;
        rated.required[i] =
            !againstText || options.strictLinks || !page.linkUnderlined[i - kFirstLinkTextPair];
        rated.passes = rated.passes && (rated.pairs[i].meets || !rated.required[i]);
    }
    if (options.elements != ElementChoice::None) {
        const TextRatingOptions elementOptions = TextRatingOptionsOf(options);
        rated.elements.reserve(page.elements.size());
        for (const TextElement& element : page.elements) {
            rated.elements.push_back(RateTextElement(element, elementOptions));
        }
    }
    rated.page = std::move(page);
    return rated;
}

PageSchemes ReadSource(const PageSource& source, std::string_view css,
                       const PageReadOptions& asked) {
    css::FileSystem& files = source.files != nullptr ? *source.files : css::DiskFileSystem();
    PageReadOptions options = asked;
    options.name = source.name;
    PageSchemes read = css.empty()
                           ? ReadPageSchemesFrom(source.bytes, source.baseFolder,
                                                 source.isStyleSheet, source.cache, files, options)
                           : ReadPageSchemesFrom(WithBlock(source.bytes, css, source.isStyleSheet),
                                                 source.baseFolder, source.isStyleSheet,
                                                 source.cache, files, options);
    if (!source.fileNotes.empty()) {
        for (PageColors* page : {&read.light, &read.dark}) {
            PageNotes notes;
            for (const PageNote& note : source.fileNotes) notes.Add(note);
            notes.Add(page->notes);
            page->notes = std::move(notes);
        }
    }
    return read;
}

namespace {

/// The schemes the options ask for, each rated on what `pageOf` gives of its reading.
template <typename Schemes, typename PageOf>
PageCheck RateSchemes(Schemes& read, const CheckOptions& options, PageOf pageOf) {
    PageCheck check;
    check.hasDarkScheme = read.hasDarkScheme;
    const bool light = options.schemes != SchemeChoice::Dark;
    const bool dark = options.schemes == SchemeChoice::Dark ||
                      (options.schemes == SchemeChoice::Both && read.hasDarkScheme);
    if (light) check.schemes.push_back(RateScheme(PageScheme::Light, pageOf(read.light), options));
    if (dark) check.schemes.push_back(RateScheme(PageScheme::Dark, pageOf(read.dark), options));
    return check;
}

}  // namespace

PageCheck RatePage(const PageSchemes& read, const CheckOptions& options) {
    return RateSchemes(read, options, [](const PageColors& page) { return page; });
}

PageCheck RatePageTakingElements(PageSchemes& read, const CheckOptions& options) {
    return RateSchemes(read, options, [](PageColors& page) {
        std::vector<TextElement> elements = std::exchange(page.elements, {});
        PageColors taken = page;
        taken.elements = std::move(elements);
        return taken;
    });
}

PageCheck CheckPage(const PageSource& source, const CheckOptions& options) {
    PageReadOptions reading;
    reading.elements = options.elements != ElementChoice::None;
    PageSchemes read = ReadSource(source, {}, reading);
    // A page of many elements would otherwise hold their lists twice; the fix needs only the
    // colours.
    PageCheck check = RatePageTakingElements(read, options);
    // The fix changes the five colours; text elements that fall short on their own are left to
    // the page's author.
    const bool schemeFails = std::any_of(check.schemes.begin(), check.schemes.end(),
                                         [](const SchemeCheck& rated) { return !rated.passes; });
    if (options.fix && schemeFails) {
        check.fix = SuggestFix(check, read, source, options);
    }
    return check;
}

}  // namespace colvane::check
