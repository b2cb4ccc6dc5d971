#include "check/report.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <vector>

#include "check/note_text.h"
#include "html_import/body_tag_reader.h"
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

const char* SchemeName(PageScheme scheme) {
    return scheme == PageScheme::Dark ? "ダーク" : "ライト";
}
const char* SchemeKey(PageScheme scheme) { return scheme == PageScheme::Dark ? "dark" : "light"; }

/// A word as people read it and as machines take it.
struct Name {
    const char* text;
    const char* key;
};

/// The verdicts in the order of Verdict.
constexpr std::array<Name, 3> kVerdictNames{{
    {"適合", "pass"},
    {"要確認", "review"},
    {"不適合", "fail"},
}};
const Name& NameOf(Verdict verdict) { return kVerdictNames[static_cast<std::size_t>(verdict)]; }
const char* VerdictText(Verdict verdict) { return NameOf(verdict).text; }

/// Why colours need review, in the order of ReviewReason.
constexpr std::array<Name, 4> kReasonNames{{
    {"不透明度が1未満の要素があります（opacity）", "opacity"},
    {"フィルターがかかっています（filter）", "filter"},
    {"色の合成モードが指定されています（mix-blend-mode）", "blend-mode"},
    {"文字の背後に画像かグラデーションがあります", "background-image"},
}};
const Name& NameOf(ReviewReason reason) { return kReasonNames[static_cast<std::size_t>(reason)]; }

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

/// How an origin is named, in the order of ColorOrigin.
constexpr std::array<Name, 3> kOriginNames{{
    {"初期値", "default"},
    {"BODY属性", "body-attribute"},
    {"スタイルシート", "stylesheet"},
}};
const Name& NameOf(ColorOrigin origin) { return kOriginNames[static_cast<std::size_t>(origin)]; }

/// The flags of a text element in the order of their bits.
constexpr std::array<Name, 5> kFlagNames{{
    {"文字の背後に画像かグラデーションがあります", "image"},
    {"不透明度が1未満の要素があります（opacity）", "opacity"},
    {"フィルターか合成モードがかかっています", "filter"},
    {"位置を指定した要素が重なりうる場所にあります（position）", "positioned"},
    {"文字に影があります（text-shadow）", "shadow"},
}};

/// Where an element's colour came from, as "css/site.css:120 .card .muted": the sheet, its line
/// and the selector; "bgcolor属性" for a presentational attribute; 初期値 for the browser's.
std::string ValueFromText(const ValueFrom& from) {
    if (from.origin == ColorOrigin::BrowserDefault) return NameOf(from.origin).text;
    std::string out = PrintableText(from.sheet());
    if (from.origin == ColorOrigin::BodyAttribute) return out + "属性";
    if (from.line > 0) out += ":" + std::to_string(from.line);
    if (!from.selector().empty()) out += " " + PrintableText(from.selector());
    return out;
}

/// Whether the reports list an element of the rating under the options.
bool Listed(const TextRating& rating, const CheckOptions& options) {
    return options.elements == ElementChoice::All ||
           (options.elements == ElementChoice::Failing && rating.verdict != Verdict::Pass);
}

/// A ratio and its target as "1.92（4.5:1 に届きません）", or the ratio alone where it is met.
std::string RatioAgainst(double ratio, double needed) {
    std::string out = RatioText(ratio);
    if (ratio >= needed) return out;
    char target[16];
    std::snprintf(target, sizeof target, "%g:1", needed);
    return out + "（" + target + " に届きません）";
}

/// The path of an element and the start of its text, as "/html[1]/body[1]/p[1]「Text」".
std::string ElementName(const TextElement& element) {
    return PrintableText(element.path) + "「" + PrintableText(element.text) + "」";
}

/// The caption of the contrast panel for a colour vision, as the window shows it.
std::string VisionCaption(ColorVision vision) {
    if (vision == ColorVision::Normal) return "コントラスト比";
    return std::string("コントラスト比（") + VisionName(vision) + "）";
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

constexpr std::string_view kYellow = "\x1b[33m";

std::string_view VerdictColor(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass: return kGreen;
        case Verdict::Review: return kYellow;
        case Verdict::Fail: break;
    }
    return kRed;
}

/// A text element's lines in a scheme's block: its name, its colour on its background with the
/// ratio and verdict, where each colour came from, the link against the text around it where
/// that counts, and why it needs review.
std::string ElementText(const TextElement& element, const TextRating& rating,
                        const Painter& paint) {
    std::string out = "    文字要素 " + ElementName(element) + "\n";
    out += "      " + paint.Swatch(element.shownColor) + HexText(element.color);
    if (element.alpha < 1.0) {
        char alpha[16];
        std::snprintf(alpha, sizeof alpha, "%.2f", element.alpha);
        out.append("（不透明度 ").append(alpha).append("）");
    }
    out += " / " + paint.Swatch(element.background) + HexText(element.background) + "  ";
    std::string verdict = VerdictText(rating.verdict);
    // A link whose colour meets its background falls short only against the text around it.
    if (rating.verdict == Verdict::Fail && rating.meets && !rating.linkMeets) {
        verdict += "（周囲の文字色に対して " + RatioText(rating.linkRatio) + ":1）";
    }
    out += paint(VerdictColor(rating.verdict),
                 RatioAgainst(rating.ratio, rating.needed) + "  " + verdict);
    out += "\n      文字色: " + ValueFromText(element.colorFrom) + "\n";
    out += "      背景色: " + ValueFromText(element.backgroundFrom) + "\n";
    if (rating.linkCounts) {
        out += "      リンク／周囲の文字 " + HexText(element.surroundingColor) + "  " +
               RatioAgainst(rating.linkRatio, kLinkTextRatio) + "\n";
    }
    for (std::size_t bit = 0; bit < kFlagNames.size(); ++bit) {
        if ((element.flags >> bit & 1U) != 0) {
            out += "      要確認: " + std::string(kFlagNames[bit].text) + "\n";
        }
    }
    return out;
}

const char* LevelText(ContrastLevel level) { return level == ContrastLevel::AAA ? "AAA" : "AA"; }

const char* VisionKey(ColorVision vision) {
    switch (vision) {
        case ColorVision::Normal: break;
        case ColorVision::Protan: return "protan";
        case ColorVision::Deutan: return "deutan";
        case ColorVision::Tritan: return "tritan";
        case ColorVision::Achromat: return "achromat";
    }
    return "normal";
}

Json ColorsJson(const std::array<HexColor, kRoleCount>& colors) {
    Json json = Json::object();
    for (std::size_t i = 0; i < kRoleCount; ++i) json[kRoleKeys[i]] = HexText(colors[i]);
    return json;
}

Json ValueFromJson(const ValueFrom& from) {
    if (from.origin == ColorOrigin::BrowserDefault) return nullptr;
    Json json = Json::object();
    json["sheet"] = std::string(from.sheet());
    json["line"] = from.line;
    json["selector"] = std::string(from.selector());
    return json;
}

Json ElementJson(const TextElement& element, const TextRating& rating) {
    Json json = Json::object();
    json["path"] = element.path;
    json["text"] = element.text;
    json["color"] = HexText(element.color);
    json["alpha"] = element.alpha;
    json["background"] = HexText(element.background);
    Json flags = Json::array();
    for (std::size_t bit = 0; bit < kFlagNames.size(); ++bit) {
        if ((element.flags >> bit & 1U) != 0) flags.push_back(kFlagNames[bit].key);
    }
    json["flags"] = std::move(flags);
    json["font_size"] = element.fontSize;
    json["font_weight"] = element.fontWeight;
    json["large"] = element.large;
    json["link"] = element.link;
    json["underline"] = element.underline;
    json["ratio"] = rating.ratio;
    json["needed"] = rating.needed;
    json["verdict"] = NameOf(rating.verdict).key;
    json["color_from"] = ValueFromJson(element.colorFrom);
    json["background_from"] = ValueFromJson(element.backgroundFrom);
    json["link_ratio"] = rating.linkCounts ? Json(rating.linkRatio) : Json(nullptr);
    return json;
}

/// The text of the block, each line after `indent`.
std::string Indented(std::string_view text, std::string_view indent) {
    std::string out;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        out.append(indent).append(text.substr(start, end - start));
        start = end;
    }
    return out;
}

// ---- The fix ------------------------------------------------------------------------------------

const SchemeFix* FixOf(const PageCheck& check, PageScheme scheme) {
    if (!check.fix) return nullptr;
    for (const SchemeFix& fix : check.fix->schemes) {
        if (fix.scheme == scheme) return &fix;
    }
    return nullptr;
}

/// The fix's result for machines: met (the page read again meets the target), needs-review (no
/// fix for colours to review), overridden (the page's own rules win over the block),
/// links-not-distinct (text and links meet the background, but no link colour is 3:1 from the
/// text on it) or not-met.
const char* FixResultKey(const PageFix& page, const SchemeFix& fix) {
    if (page.withheld) return "needs-review";
    if (fix.met) return "met";
    if (!page.css.empty() && !page.applies) return "overridden";
    if (fix.result.outcome == FixOutcome::BackgroundOnly && fix.result.blockingPair &&
        kContrastPairs[*fix.result.blockingPair].background == ColorRole::Text) {
        return "links-not-distinct";
    }
    return "not-met";
}

std::string RoleList(const std::vector<ColorRole>& roles) {
    std::string out;
    for (ColorRole role : roles) {
        if (!out.empty()) out += "、";
        out += kRoleNames[RoleIndex(role)];
    }
    return out;
}

/// What would lead to the target where the fix's colours fall short of it.
std::string HintText(const SchemeFix& fix) {
    std::string out;
    if (!fix.lockedInTheWay.empty()) {
        out += "固定した色（" + RoleList(fix.lockedInTheWay) +
               "）が妨げです。--lock から外せば満たせます。";
    }
    if (fix.backgroundWouldMeet) out += "--move-background で背景色も変えれば満たせます。";
    return out;
}

/// Why a scheme's fix falls short of the target, and what would lead there.
std::string ShortfallText(const PageFix& page, const SchemeFix& fix, const CheckOptions& options) {
    const std::string level = LevelText(options.level);
    const std::string blocking = BlockingPairText(fix.result);
    if (!page.css.empty() && !page.applies) {
        return "ページのより強い規則（@layer 内の !important など）が優先され、この規則では色が"
               "変わりません。ページのその規則を直してください。";
    }
    switch (fix.result.outcome) {
        case FixOutcome::AlreadyMet:
            return "通常の色覚では" + level +
                   "を満たしているため、自動調整で変える色はありません。";
        case FixOutcome::BackgroundOnly: {
            std::string out = fix.lockedInTheWay.empty()
                                  ? "この背景色では「" + blocking + "」を満たす色がありません。"
                                  : "「" + blocking + "」を満たす色がありません。";
            if (!page.css.empty()) out += "背景に対してだけ満たす色です。";
            return out + HintText(fix);
        }
        case FixOutcome::Unchanged: {
            std::string out = fix.lockedInTheWay.empty()
                                  ? "背景色を変えても「" + blocking +
                                        "」を満たす色の組み合わせは"
                                        "ありません。目標の水準を見直してください。"
                                  : "「" + blocking + "」を満たす色の組み合わせはありません。";
            return out + HintText(fix);
        }
        case FixOutcome::Met:
        case FixOutcome::BackgroundMoved: break;
    }
    return "修正した色も、この色覚では" + level + "に届きません。" + HintText(fix);
}

/// The suggestion for people: what the fix reached, then the block.
std::string FixText(const PageCheck& check, const CheckOptions& options) {
    const PageFix& fix = *check.fix;
    const std::string level = LevelText(options.level);
    if (fix.withheld) {
        return "  修正案: 要確認の色があるため示しません（色を変えるとかえって読みにくくなる"
               "おそれがあります）\n";
    }
    const bool named = check.schemes.size() > 1;
    std::string shortfall;
    for (const SchemeFix& scheme : fix.schemes) {
        if (scheme.met) continue;
        if (named) shortfall.append(SchemeName(scheme.scheme)).append(": ");
        shortfall += ShortfallText(fix, scheme, options);
    }
    if (!shortfall.empty() && shortfall.ends_with("。")) shortfall.resize(shortfall.size() - 3);
    if (fix.css.empty()) return "  修正案: " + shortfall + "\n";

    std::string out = "  修正案（";
    if (fix.met) {
        const bool moved = std::any_of(fix.schemes.begin(), fix.schemes.end(), [](const auto& s) {
            return s.result.outcome == FixOutcome::BackgroundMoved;
        });
        out +=
            moved ? "背景色も最小限変えて" + level + "を満たす変更" : level + "を満たす最小の変更";
        if (fix.important) {
            out += "。ページの規則に勝つよう !important を付けています";
        } else if (fix.strengthened) {
            out += "。ページの規則に勝つようセレクタを強めています";
        }
        out += "）:\n";
    } else {
        out += level + "に届きません）: " + shortfall + "\n";
    }
    return out + Indented(fix.css, "    ");
}

std::string JsonLine(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
}

// ---- GitHub workflow commands -----------------------------------------------------------------

/// The message of a workflow command: %, CR and LF escaped.
std::string CommandData(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '%': out += "%25"; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            default: out += c;
        }
    }
    return out;
}

/// A property of a workflow command: as the message, and ":" and "," too.
std::string CommandProperty(std::string_view text) {
    std::string out;
    for (const char c : CommandData(text)) {
        switch (c) {
            case ':': out += "%3A"; break;
            case ',': out += "%2C"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Command(std::string_view kind, std::string_view file, std::string_view title,
                    std::string_view message) {
    std::string out = "::";
    out.append(kind).append(" file=").append(CommandProperty(PrintableText(file)));
    out.append(",title=").append(CommandProperty(title)).append("::");
    return out.append(CommandData(message)).append("\n");
}

/// The target of a pair at the level, as "4.5:1".
std::string TargetText(const ContrastPair& pair, ContrastLevel level) {
    char text[16];
    std::snprintf(text, sizeof text, "%g:1", TargetRatio(pair, level));
    return text;
}

const char* ErrorCodeOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return "not-found";
        case EACCES:
        case EPERM: return "denied";
        case EISDIR:
        case EINVAL:
        case ENXIO:
        case ENODEV: return "not-a-file";
        case ELOOP: return "loop";
        case EFBIG:
        case EOVERFLOW: return "too-large";
        case ENAMETOOLONG: return "name-too-long";
        case EMFILE:
        case ENFILE: return "too-many-open-files";
        default: return "io";
    }
}

}  // namespace

std::string TextReport(std::string_view file, const PageCheck& check, const CheckOptions& options,
                       bool colored) {
    const Painter paint(colored);
    std::string out = paint(kBold, PrintableText(file));
    out += ": ";
    out += LevelText(options.level);
    out += ' ';
    out += paint(VerdictColor(check.verdict()), VerdictText(check.verdict()));
    out += '\n';

    PageNotes notes;
    for (const SchemeCheck& rated : check.schemes) {
        out += "  ";
        out += SchemeName(rated.scheme);
        out += ": ";
        out += paint(VerdictColor(rated.verdict()), VerdictText(rated.verdict()));
        out += '\n';
        const PageColors& page = rated.page;
        for (ColorRole role : kRoles) {
            const std::size_t i = RoleIndex(role);
            out += "    ";
            out += paint.Swatch(page.colors[i]);
            out += Padded(kRoleNames[i], 10);
            out += HexText(page.colors[i]);
            out += "  ";
            out += NameOf(page.origins[i]).text;
            out += '\n';
        }
        out += "    ";
        out += VisionCaption(options.vision);
        out += '\n';
        for (std::size_t i = 0; i < rated.pairs.size(); ++i) {
            const PairRating& rating = rated.pairs[i];
            std::string ratio = RatioText(rating.ratio);
            if (ratio.size() < 5) ratio.insert(0, 5 - ratio.size(), ' ');
            out += "      ";
            out += Padded(rating.pair->label, 20);
            if (!rated.required[i]) {
                out += ratio + "  参考（下線あり）";
            } else {
                out += paint(rating.meets ? std::string_view{} : kRed,
                             ratio + "  " + rating.verdict.word);
            }
            out += '\n';
        }
        for (ReviewReason reason : page.review) {
            out += "    要確認: ";
            out += NameOf(reason).text;
            out += '\n';
        }
        for (std::size_t i = 0; i < rated.elements.size(); ++i) {
            if (Listed(rated.elements[i], options)) {
                out += ElementText(page.elements[i], rated.elements[i], paint);
            }
        }
        notes.Add(page.notes);
    }
    for (const PageNote& note : notes) {
        out += "  注記: ";
        out += PrintableText(NoteText(note));
        out += '\n';
    }
    if (notes.unlisted() > 0) out += "  注記: " + UnlistedNotesText(notes.unlisted()) + '\n';
    if (check.fix) out += FixText(check, options);
    return out;
}

std::string JsonReport(std::string_view file, const PageCheck& check, const CheckOptions& options) {
    std::string out;
    for (const SchemeCheck& rated : check.schemes) {
        Json json = Json::object();
        json["file"] = std::string(file);
        json["scheme"] = SchemeKey(rated.scheme);
        json["level"] = LevelText(options.level);
        json["vision"] = VisionKey(options.vision);
        json["colors"] = ColorsJson(rated.page.colors);
        Json origins = Json::object();
        for (std::size_t i = 0; i < kRoleCount; ++i) {
            origins[kRoleKeys[i]] = NameOf(rated.page.origins[i]).key;
        }
        json["origins"] = std::move(origins);
        Json pairs = Json::array();
        for (std::size_t i = 0; i < rated.pairs.size(); ++i) {
            const PairRating& rating = rated.pairs[i];
            Json pair = Json::object();
            pair["pair"] = rating.pair->key;
            pair["ratio"] = rating.ratio;
            pair["shown"] = RatioText(rating.ratio);
            pair["verdict"] = rating.verdict.key;
            pair["required"] = rated.required[i];
            pairs.push_back(std::move(pair));
        }
        json["pairs"] = std::move(pairs);
        json["pass"] = rated.passes && !rated.elementFails();
        json["review"] = rated.needsReview();
        Json reasons = Json::array();
        for (ReviewReason reason : rated.page.review) reasons.push_back(NameOf(reason).key);
        json["reasons"] = std::move(reasons);
        Json notes = Json::array();
        for (const PageNote& note : rated.page.notes) notes.push_back(NoteText(note));
        if (rated.page.notes.unlisted() > 0) {
            notes.push_back(UnlistedNotesText(rated.page.notes.unlisted()));
        }
        json["notes"] = std::move(notes);
        if (options.elements != ElementChoice::None) {
            Json elements = Json::array();
            for (std::size_t i = 0; i < rated.elements.size(); ++i) {
                if (Listed(rated.elements[i], options)) {
                    elements.push_back(ElementJson(rated.page.elements[i], rated.elements[i]));
                }
            }
            json["elements"] = std::move(elements);
        }
        if (const SchemeFix* fix = FixOf(check, rated.scheme)) {
            Json object = Json::object();
            object["result"] = FixResultKey(*check.fix, *fix);
            object["colors"] = ColorsJson(fix->colors);
            object["css"] = check.fix->css;
            json["fix"] = std::move(object);
        }
        out += JsonLine(json);
    }
    return out;
}

std::string GithubReport(std::string_view file, const PageCheck& check,
                         const CheckOptions& options) {
    std::string out;
    const std::string level = LevelText(options.level);
    for (const SchemeCheck& rated : check.schemes) {
        const std::string scheme = SchemeName(rated.scheme);
        for (std::size_t i = 0; i < rated.pairs.size(); ++i) {
            const PairRating& rating = rated.pairs[i];
            if (!rated.required[i] || rating.meets) continue;
            out += Command("error", file, "コントラスト不足（" + scheme + "）",
                           scheme + " " + level + ": " + rating.pair->label + " " +
                               RatioText(rating.ratio) + "（" +
                               TargetText(*rating.pair, options.level) + " に届きません）");
        }
        for (ReviewReason reason : rated.page.review) {
            out += Command("warning", file, "要確認（" + scheme + "）",
                           scheme + ": " + NameOf(reason).text);
        }
        for (std::size_t i = 0; i < rated.elements.size(); ++i) {
            const TextRating& rating = rated.elements[i];
            if (rating.verdict == Verdict::Pass) continue;
            const TextElement& element = rated.page.elements[i];
            const bool fails = rating.verdict == Verdict::Fail;
            std::string message = scheme + " " + level + ": " + ElementName(element) + " " +
                                  HexText(element.color) + " / " + HexText(element.background) +
                                  " " + RatioAgainst(rating.ratio, rating.needed);
            if (rating.linkCounts && !rating.linkMeets) {
                message += "、周囲の文字と " + RatioAgainst(rating.linkRatio, kLinkTextRatio);
            }
            message += "。文字色: " + ValueFromText(element.colorFrom) +
                       "、背景色: " + ValueFromText(element.backgroundFrom);
            for (std::size_t bit = 0; bit < kFlagNames.size(); ++bit) {
                if ((element.flags >> bit & 1U) != 0) {
                    message += "。" + std::string(kFlagNames[bit].text);
                }
            }
            out += Command(
                fails ? "error" : "warning", file,
                (fails ? "文字要素のコントラスト不足（" : "文字要素の要確認（") + scheme + "）",
                message);
        }
    }
    if (check.fix) {
        std::string text = FixText(check, options);
        const std::size_t header = text.find('\n');
        std::string message = text.substr(2, header - 2);  // without the report's indent
        if (!check.fix->css.empty()) message += "\n" + check.fix->css;
        while (message.ends_with('\n')) message.pop_back();
        out += Command("notice", file, "修正案", message);
    }
    return out;
}

CheckError ErrorOf(std::exception_ptr failure) {
    CheckError error{"error", FailureReportText(failure)};
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::system_error& system) {
        error.code = ErrorCodeOf(system.code().value());
        if (system.code().value() == ELOOP) error.text = "シンボリックリンクが循環しています.";
    } catch (...) {
    }
    return error;
}

std::string JsonError(std::string_view file, const CheckError& error) {
    Json json = Json::object();
    json["file"] = std::string(file);
    json["error"] = error.text;
    json["code"] = error.code;
    return JsonLine(json);
}

std::string GithubError(std::string_view file, const CheckError& error) {
    return Command("error", file, "読めません", error.text);
}

void Summary::Add(Verdict verdict) {
    ++files;
    switch (verdict) {
        case Verdict::Pass: ++passed; break;
        case Verdict::Review: ++review; break;
        case Verdict::Fail: ++failed; break;
    }
}

void SharedFailures::Add(std::string_view file, const PageCheck& check) {
    ++pages_;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // A rule of a linked or imported sheet; not one of the page's own <style> elements, nor an
    // attribute, which no other page shares.
    const auto shared = [](const ValueFrom& from) {
        return from.origin == ColorOrigin::StyleSheet && !from.selector().empty() &&
               !from.sheet().starts_with("<style>");
    };
    for (const SchemeCheck& rated : check.schemes) {
        for (std::size_t i = 0; i < rated.elements.size(); ++i) {
            if (rated.elements[i].verdict != Verdict::Fail) continue;
            const TextElement& element = rated.page.elements[i];
            const bool background = !shared(element.colorFrom);
            const ValueFrom& from = background ? element.backgroundFrom : element.colorFrom;
            if (!shared(from)) continue;
            // Addresses from the site's root are the same for every page; the others are taken
            // against the page's folder, so that "../css/a.css" and "css/a.css" meet.
            std::string sheet = from.sheet().starts_with('/')
                                    ? std::string(from.sheet())
                                    : (folder / from.sheet()).lexically_normal().string();
            Count& count =
                rules_[Rule{background, std::move(sheet), from.line, std::string(from.selector())}];
            if (count.lastPage != pages_) {
                count.lastPage = pages_;
                ++count.pages;
            }
        }
    }
}

std::string SharedFailures::Text() const {
    std::vector<std::pair<const Rule*, std::size_t>> shared;
    for (const auto& [rule, count] : rules_) {
        if (count.pages >= 2) shared.emplace_back(&rule, count.pages);
    }
    std::stable_sort(shared.begin(), shared.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string out;
    for (std::size_t i = 0; i < std::min(shared.size(), kListed); ++i) {
        const auto& [background, sheet, line, selector] = *shared[i].first;
        out += background ? "背景色 " : "文字色 ";
        out += ValueFromText({ColorOrigin::StyleSheet, sheet, line, selector});
        out += ": " + std::to_string(shared[i].second) + " ページで不適合\n";
    }
    if (shared.size() > kListed) out += UnlistedNotesText(shared.size() - kListed) + "\n";
    return out;
}

std::string SummaryText(const Summary& summary) {
    return "合計 " + std::to_string(summary.files) + " ファイル: 適合 " +
           std::to_string(summary.passed) + "、不適合 " + std::to_string(summary.failed) +
           "、要確認 " + std::to_string(summary.review) + "、読めない " +
           std::to_string(summary.unreadable) + "\n";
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
