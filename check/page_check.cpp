#include "check/page_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "check/note_text.h"
#include "scheme/body_tag_writer.h"

namespace colvane::check {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<const char*, kRoleCount> kRoleKeys{"back", "text", "link", "vlink", "alink"};
/// The roles as the contrast panel names them.
constexpr std::array<const char*, kRoleCount> kRoleNames{"背景", "テキスト", "リンク", "Ｖリンク",
                                                         "Ａリンク"};

PackedColor ToPacked(HexColor hex) { return SwapRedBlue(static_cast<std::uint32_t>(hex)); }

std::string HexText(HexColor hex) { return "#" + ColorToHex(ToPacked(hex)); }

// ---- Rating and fixing -----------------------------------------------------------------------

FixSuggestion SuggestFix(const PageColors& page, const CheckOptions& options) {
    ColorScheme scheme;
    for (ColorRole role : kRoles) SetRoleHex(scheme, role, page.colors[RoleIndex(role)]);
    ClampColors(scheme);
    ContrastFixOptions fixOptions = options.fixOptions;
    fixOptions.level = options.level;
    FixSuggestion fix;
    fix.result = FixContrast(scheme, fixOptions);
    for (ColorRole role : kRoles) {
        fix.colors[RoleIndex(role)] = static_cast<HexColor>(SwapRedBlue(scheme.Composite(role)));
    }
    return fix;
}

/// The fix's result for machines: met, links-not-distinct (text and links meet the background,
/// but no link colour is 3:1 from the text on it) or not-met.
const char* FixResultKey(const ContrastFixResult& result) {
    switch (result.outcome) {
        case FixOutcome::Met:
        case FixOutcome::BackgroundMoved: return "met";
        case FixOutcome::BackgroundOnly:
            if (result.blockingPair &&
                kContrastPairs[*result.blockingPair].background == ColorRole::Text) {
                return "links-not-distinct";
            }
            break;
        case FixOutcome::AlreadyMet:
        case FixOutcome::Unchanged: break;
    }
    return "not-met";
}

// ---- Texts ------------------------------------------------------------------------------------

/// The code point at `pos` (advancing past it), or nothing for a byte that starts no valid UTF-8
/// sequence (advancing past that byte alone): no overlong forms, no surrogates, at most U+10FFFF.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t point = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07u, least = 0x10000;
    }
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0u) != 0x80u) {
            ++pos;
            return std::nullopt;
        }
        point = point << 6 | (byte(pos + i) & 0x3Fu);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return point;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x20000 && c <= 0x3FFFD);
}

void AppendEscape(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\n': out += "\\n"; return;
        case '\t': out += "\\t"; return;
        case '\r': out += "\\r"; return;
        default: break;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    out += escape;
}

/// The text padded with blanks to `columns` terminal columns.
std::string Padded(std::string_view text, std::size_t columns) {
    std::string out(text);
    const std::size_t width = DisplayWidth(text);
    if (width < columns) out.append(columns - width, ' ');
    return out;
}

/// How an origin is named for people and for machines, in the order of ColorOrigin.
struct OriginName {
    const char* text;
    const char* key;
};
constexpr std::array<OriginName, 3> kOriginNames{{
    {"初期値", "default"},
    {"BODY属性", "body-attribute"},
    {"スタイルシート", "stylesheet"},
}};
const OriginName& NameOf(ColorOrigin origin) {
    return kOriginNames[static_cast<std::size_t>(origin)];
}

/// The caption of the contrast panel for a colour vision, as the window shows it.
const char* VisionCaption(ColorVision vision) {
    switch (vision) {
        case ColorVision::Normal: break;
        case ColorVision::Protan: return "コントラスト比（1型色覚）";
        case ColorVision::Deutan: return "コントラスト比（2型色覚）";
        case ColorVision::Tritan: return "コントラスト比（3型色覚）";
        case ColorVision::Achromat: return "コントラスト比（1色覚）";
    }
    return "コントラスト比";
}

// Terminal colours (Select Graphic Rendition).
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kGreen = "\x1b[32m";
constexpr std::string_view kRed = "\x1b[1;31m";
constexpr std::string_view kReset = "\x1b[0m";

class Painter {
  public:
    explicit Painter(bool colored) : colored_(colored) {}
    [[nodiscard]] std::string operator()(std::string_view sgr, std::string_view text) const {
        if (!colored_ || sgr.empty()) return std::string(text);
        return std::string(sgr).append(text).append(kReset);
    }
    /// Two blanks on the colour itself, as a swatch; nothing without colours.
    [[nodiscard]] std::string Swatch(HexColor hex) const {
        if (!colored_) return {};
        char sgr[32];
        std::snprintf(sgr, sizeof sgr, "\x1b[48;2;%d;%d;%dm", hex >> 16 & 0xFF, hex >> 8 & 0xFF,
                      hex & 0xFF);
        return std::string(sgr).append("  ").append(kReset).append(" ");
    }

  private:
    bool colored_;
};

const char* LevelText(ContrastLevel level) { return level == ContrastLevel::AAA ? "AAA" : "AA"; }

Json ColorsJson(const std::array<HexColor, kRoleCount>& colors) {
    Json json = Json::object();
    for (std::size_t i = 0; i < kRoleCount; ++i) json[kRoleKeys[i]] = HexText(colors[i]);
    return json;
}

/// The suggestion for people: what the fix reached, then the colours as a CSS rule block.
std::string FixText(const FixSuggestion& fix, const CheckOptions& options) {
    const std::string level = LevelText(options.level);
    const std::string blocking = BlockingPairText(fix.result);
    std::string out = "  修正案";
    switch (fix.result.outcome) {
        case FixOutcome::Met: out += "（" + level + "を満たす最小の変更）:\n"; break;
        case FixOutcome::BackgroundMoved:
            out += "（背景色も最小限変えて" + level + "を満たす変更）:\n";
            break;
        case FixOutcome::BackgroundOnly:
            out += "（この背景色では「" + blocking +
                   "」を満たす色がありません。背景に対してだけ満たす色。--move-background "
                   "で背景色も変えられます）:\n";
            break;
        case FixOutcome::Unchanged:
            return out + ": 背景色を変えても「" + blocking +
                   "」を満たす色の組み合わせはありません。色の固定か目標の水準を見直して"
                   "ください\n";
        case FixOutcome::AlreadyMet:
            return out + ": 通常の色覚では" + level +
                   "を満たしているため、自動調整で変える色はありません\n";
    }
    ColorScheme scheme;
    for (ColorRole role : kRoles) SetRoleHex(scheme, role, fix.colors[RoleIndex(role)]);
    ClampColors(scheme);
    const std::string css = BuildCss(scheme);
    for (std::size_t start = 0; start < css.size();) {
        const std::size_t end = css.find('\n', start) + 1;
        out.append("    ").append(css, start, end - start);
        start = end;
    }
    return out;
}

std::string JsonLine(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
}

}  // namespace

PageCheck CheckPage(PageColors page, const CheckOptions& options) {
    PageCheck check;
    std::array<PackedColor, kRoleCount> colors{};
    for (std::size_t i = 0; i < kRoleCount; ++i) colors[i] = ToPacked(page.colors[i]);
    check.pairs = RatePairs(colors, options.vision, options.level);
    check.passes = std::all_of(check.pairs.begin(), check.pairs.end(),
                               [](const PairRating& rating) { return rating.meets; });
    if (options.fix && !check.passes) check.fix = SuggestFix(page, options);
    check.page = std::move(page);
    return check;
}

std::string TextReport(std::string_view file, const PageCheck& check, const CheckOptions& options,
                       bool colored) {
    const Painter paint(colored);
    std::string out = paint(kBold, PrintableText(file));
    out += ": ";
    out += LevelText(options.level);
    out += ' ';
    out += check.passes ? paint(kGreen, "適合") : paint(kRed, "不適合");
    out += '\n';

    const PageColors& page = check.page;
    for (ColorRole role : kRoles) {
        const std::size_t i = RoleIndex(role);
        out += "  ";
        out += paint.Swatch(page.colors[i]);
        out += Padded(kRoleNames[i], 10);
        out += HexText(page.colors[i]);
        out += "  ";
        out += NameOf(page.origins[i]).text;
        out += '\n';
    }

    out += "  ";
    out += VisionCaption(options.vision);
    out += '\n';
    for (const PairRating& rating : check.pairs) {
        std::string ratio = RatioText(rating.ratio);
        if (ratio.size() < 5) ratio.insert(0, 5 - ratio.size(), ' ');
        out += "    ";
        out += Padded(rating.pair->label, 20);
        out += paint(rating.meets ? std::string_view{} : kRed, ratio + "  " + rating.verdict.word);
        out += '\n';
    }

    for (const PageNote& note : page.notes) {
        out += "  注記: ";
        out += PrintableText(NoteText(note));
        out += '\n';
    }
    if (page.notes.unlisted() > 0)
        out += "  注記: " + UnlistedNotesText(page.notes.unlisted()) + '\n';

    if (check.fix) out += FixText(*check.fix, options);
    return out;
}

std::string JsonReport(std::string_view file, const PageCheck& check) {
    Json json = Json::object();
    json["file"] = std::string(file);
    json["colors"] = ColorsJson(check.page.colors);
    Json origins = Json::object();
    for (std::size_t i = 0; i < kRoleCount; ++i) {
        origins[kRoleKeys[i]] = NameOf(check.page.origins[i]).key;
    }
    json["origins"] = std::move(origins);
    Json pairs = Json::array();
    for (const PairRating& rating : check.pairs) {
        Json pair = Json::object();
        pair["pair"] = rating.pair->key;
        pair["ratio"] = rating.ratio;
        pair["shown"] = RatioText(rating.ratio);
        pair["verdict"] = rating.verdict.key;
        pairs.push_back(std::move(pair));
    }
    json["pairs"] = std::move(pairs);
    json["pass"] = check.passes;
    Json notes = Json::array();
    for (const PageNote& note : check.page.notes) notes.push_back(NoteText(note));
    if (check.page.notes.unlisted() > 0) {
        notes.push_back(UnlistedNotesText(check.page.notes.unlisted()));
    }
    json["notes"] = std::move(notes);
    if (check.fix) {
        Json fix = Json::object();
        fix["result"] = FixResultKey(check.fix->result);
        fix["colors"] = ColorsJson(check.fix->colors);
        json["fix"] = std::move(fix);
    }
    return JsonLine(json);
}

std::string JsonError(std::string_view file, std::string_view error) {
    Json json = Json::object();
    json["file"] = std::string(file);
    json["error"] = std::string(error);
    return JsonLine(json);
}

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const std::optional<char32_t> point = NextCodePoint(text, pos);
        if (!point || *point < 0x20 || *point == 0x7F || (*point >= 0x80 && *point < 0xA0)) {
            for (std::size_t i = start; i < pos; ++i) {
                AppendEscape(out, static_cast<unsigned char>(text[i]));
            }
        } else {
            out.append(text, start, pos - start);
        }
    }
    return out;
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> point = NextCodePoint(text, pos);
        width += point && IsWide(*point) ? 2 : 1;
    }
    return width;
}

}  // namespace colvane::check
