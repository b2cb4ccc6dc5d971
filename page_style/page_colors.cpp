#include "page_style/page_colors.h"

#include <gumbo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "html_import/file_error.h"
#include "page_style/ascii.h"
#include "page_style/cascade.h"
#include "page_style/html_document.h"
#include "page_style/legacy_colors.h"
#include "page_style/markup_filter.h"
#include "page_style/media_queries.h"
#include "page_style/page_file.h"
#include "page_style/sheet_address.h"

namespace colvane {

namespace {

namespace fs = std::filesystem;
using css::BaseLocation;
using css::CascadeInput;
using css::CascadeSheet;
using css::Element;
using css::FileBytes;
using css::InputFile;
using css::Rgba;
using css::SheetAddress;
using css::StyleSheet;

/// Parsed sheets that a cache keeps, counted by the length of their text (the parsed form takes a
/// few times that).
constexpr std::size_t kMaxCachedSheetText = std::size_t{64} << 20;

constexpr Rgba kWhite{1.0, 1.0, 1.0, 1.0};
/// The canvas of a page whose only colour scheme is dark, as the browser paints it.
constexpr Rgba kDarkCanvas{0x12 / 255.0, 0x12 / 255.0, 0x12 / 255.0, 1.0};

bool EqualsLower(std::string_view text, std::string_view lower) {
    return css::EqualsIgnoringAsciiCase(text, lower);
}

/// Words that cannot name a colour scheme.
constexpr std::string_view kNotSchemeNames[] = {"normal", "only",   "initial",      "inherit",
                                                "unset",  "revert", "revert-layer", "default"};

// ---------------------------------------------------------------------------------------------
// The parsed document

const GumboVector& ChildrenOf(const GumboNode& node) {
    return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children : node.v.element.children;
}

bool IsElement(const GumboNode& node) {
    return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

bool IsHtml(const GumboNode& node, GumboTag tag) {
    return IsElement(node) && node.v.element.tag == tag &&
           node.v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

const char* AttributeOf(const GumboNode& node, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&node.v.element.attributes, name);
    return attribute == nullptr ? nullptr : attribute->value;
}

std::string LocalName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return css::AsciiLower(std::string_view(name.data, name.length));
}

std::string TextContent(const GumboNode& node) {
    std::string text;
    const GumboVector& children = ChildrenOf(node);
    for (unsigned i = 0; i < children.length; ++i) {
        const auto& child = *static_cast<const GumboNode*>(children.data[i]);
        if (child.type == GUMBO_NODE_TEXT || child.type == GUMBO_NODE_WHITESPACE ||
            child.type == GUMBO_NODE_CDATA) {
            text += child.v.text.text;
        }
    }
    return text;
}

/// Calls `visit` for every element in tree order, leaving out the contents of <template>.
template <typename Visit>
void ForEachElement(const GumboNode& root, Visit&& visit) {
    std::vector<std::pair<const GumboNode*, unsigned>> stack{{&root, 0u}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        const GumboVector& children = ChildrenOf(*node);
        if (next == children.length) {
            stack.pop_back();
            continue;
        }
        const auto& child = *static_cast<const GumboNode*>(children.data[next++]);
        if (child.type != GUMBO_NODE_ELEMENT) continue;
        visit(child);
        stack.emplace_back(&child, 0u);
    }
}

bool IsIdentifier(std::string_view word) {
    const auto nameChar = [](char c) {
        return css::IsAsciiAlpha(c) || css::IsAsciiDigit(c) || c == '-' || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    std::string_view rest = word.starts_with('-') ? word.substr(1) : word;
    if (rest.empty() || css::IsAsciiDigit(rest[0])) return false;
    return std::all_of(rest.begin(), rest.end(), nameChar);
}

/// Whether a <meta name="color-scheme"> content parses as the color-scheme property: "normal",
/// or names of schemes with "only" at either end.
bool IsColorSchemeList(std::string_view content) {
    std::vector<std::string_view> words = css::SplitAsciiWhitespace(content);
    if (words.size() == 1 && EqualsLower(words[0], "normal")) return true;
    if (!words.empty() && EqualsLower(words.front(), "only")) words.erase(words.begin());
    if (!words.empty() && EqualsLower(words.back(), "only")) words.pop_back();
    if (words.empty()) return false;
    return std::all_of(words.begin(), words.end(), [](std::string_view word) {
        return IsIdentifier(word) &&
               !std::any_of(std::begin(kNotSchemeNames), std::end(kNotSchemeNames),
                            [&](std::string_view name) { return EqualsLower(word, name); });
    });
}

bool IsCssType(const char* type) {
    return type == nullptr || *type == '\0' || EqualsLower(type, "text/css");
}

std::string HexText(std::uint32_t rgb) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#000000";
    for (int i = 0; i < 6; ++i)
        text[static_cast<std::size_t>(6 - i)] = kDigits[(rgb >> (4 * i)) & 0xF];
    return text;
}

using SheetPointer = std::shared_ptr<const StyleSheet>;

struct SheetFile {
    SheetPointer sheet;
    bool cut = false;
};

/// Reads and parses a sheet file; throws FileError.
SheetFile LoadSheetFile(InputFile& file) {
    FileBytes bytes = file.ReadAll(kMaxPageFileSize);
    return {std::make_shared<const StyleSheet>(
                css::ParseStyleSheet(css::DecodeByBom(std::move(bytes.bytes)))),
            bytes.cut};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The cache of parsed sheets

struct StyleSheetCache::Impl {
    struct Entry {
        SheetPointer sheet;
        bool cut = false;
        off_t size = 0;
        struct timespec modified {};
        std::size_t cost = 0;
        std::list<std::string>::iterator use;
    };

    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
    std::list<std::string> uses;  // most recently used first
    std::size_t cost = 0;

    std::optional<SheetFile> Find(const std::string& key, const struct stat& status) {
        const std::lock_guard lock(mutex);
        const auto found = entries.find(key);
        if (found == entries.end()) return std::nullopt;
        Entry& entry = found->second;
        if (entry.size != status.st_size || entry.modified.tv_sec != status.st_mtim.tv_sec ||
            entry.modified.tv_nsec != status.st_mtim.tv_nsec) {
            Remove(found);
            return std::nullopt;
        }
        uses.splice(uses.begin(), uses, entry.use);
        return SheetFile{entry.sheet, entry.cut};
    }

    void Add(const std::string& key, const struct stat& status, const SheetFile& file) {
        const std::size_t sheetCost = file.sheet->storage->text.size() + 1;
        if (sheetCost > kMaxCachedSheetText) return;
        const std::lock_guard lock(mutex);
        if (const auto found = entries.find(key); found != entries.end()) Remove(found);
        while (cost + sheetCost > kMaxCachedSheetText) Remove(entries.find(uses.back()));
        uses.push_front(key);
        entries.emplace(key, Entry{file.sheet, file.cut, status.st_size, status.st_mtim, sheetCost,
                                   uses.begin()});
        cost += sheetCost;
    }

  private:
    void Remove(std::unordered_map<std::string, Entry>::iterator entry) {
        cost -= entry->second.cost;
        uses.erase(entry->second.use);
        entries.erase(entry);
    }
};

StyleSheetCache::StyleSheetCache() : impl_(std::make_unique<Impl>()) {}
StyleSheetCache::~StyleSheetCache() = default;

namespace {

// ---------------------------------------------------------------------------------------------
// One reading of a page

class PageReading {
  public:
    PageReading(const fs::path& baseFolder, StyleSheetCache* cache)
        : pageBase_{true, baseFolder.empty() ? fs::path(".") : baseFolder}, cache_(cache) {}
    PageReading(const PageReading&) = delete;
    PageReading& operator=(const PageReading&) = delete;

    void Note(NoteKind kind, std::string subject = {}) { notes_.Add(kind, std::move(subject)); }

    PageColors ReadStyleSheet(std::string text) {
        const StyleSheet& sheet =
            Keep(css::ParseStyleSheet(css::DecodeByBom(std::move(text))), pageBase_);
        input_.sheets.push_back({&sheet, css::CascadeOrigin::Author, ColorOrigin::StyleSheet});
        return Compute();
    }

    PageColors ReadHtml(std::string bytes) {
        const std::size_t pageSize = bytes.size();
        const std::string html = css::FilterMarkup(css::DecodeByBom(std::move(bytes)));
        const css::HtmlDocument document(html, pageSize);
        if (document.cut()) Note(NoteKind::PageCut);
        const GumboOutput& output = document.output();
        input_.quirks = document.quirks();
        input_.selectors.quirks = input_.quirks;
        BuildTree(*output.root);
        GatherStyles(*output.document);
        return Compute();
    }

  private:
    // The element tree ------------------------------------------------------------------------

    Element& NewElement(const GumboNode* node, Element* parent) {
        Element& element = elements_.emplace_back();
        element.parent = parent;
        if (parent != nullptr) parent->children.push_back(&element);
        if (node == nullptr) return element;
        const GumboElement& source = node->v.element;
        element.localName = LocalName(source);
        for (unsigned i = 0; i < source.attributes.length; ++i) {
            const auto& attribute = *static_cast<const GumboAttribute*>(source.attributes.data[i]);
            element.attributes.push_back({attribute.name, attribute.value});
        }
        element.isLink = source.tag_namespace == GUMBO_NAMESPACE_HTML &&
                         (source.tag == GUMBO_TAG_A || source.tag == GUMBO_TAG_AREA ||
                          source.tag == GUMBO_TAG_LINK) &&
                         element.attribute("href") != nullptr;
        return element;
    }

    void BuildTree(const GumboNode& root) {
        html_ = &NewElement(&root, nullptr);
        const GumboVector& children = root.v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto& child = *static_cast<const GumboNode*>(children.data[i]);
            if (!IsElement(child)) continue;
            Element& element = NewElement(&child, html_);
            if (body_ != nullptr || !IsHtml(child, GUMBO_TAG_BODY)) continue;
            body_ = &element;
            bodyNode_ = &child;
            const GumboVector& grandchildren = child.v.element.children;
            for (unsigned j = 0; j < grandchildren.length; ++j) {
                const auto& grandchild = *static_cast<const GumboNode*>(grandchildren.data[j]);
                if (IsElement(grandchild)) NewElement(&grandchild, body_);
            }
        }
        if (body_ == nullptr) {  // a frameset document
            body_ = &NewElement(nullptr, html_);
            body_->localName = "body";
        }
        FinishTree();
    }

    void FinishTree() {
        link_ = &NewElement(nullptr, body_);
        link_->localName = "a";
        link_->attributes.push_back({"href", "x"});
        link_->isLink = true;
    }

    // The style sources -----------------------------------------------------------------------

    struct Source {
        const GumboNode* node;
        bool isLink;
    };

    void GatherStyles(const GumboNode& document) {
        BaseLocation base = pageBase_;
        bool haveBase = false;
        bool haveMeta = false;
        std::vector<Source> sources;
        ForEachElement(document, [&](const GumboNode& node) {
            const GumboElement& element = node.v.element;
            if (element.tag == GUMBO_TAG_STYLE && element.tag_namespace != GUMBO_NAMESPACE_MATHML) {
                sources.push_back({&node, false});
            }
            if (element.tag_namespace != GUMBO_NAMESPACE_HTML) return;
            const char* href = AttributeOf(node, "href");
            if (element.tag == GUMBO_TAG_LINK && href != nullptr) {
                sources.push_back({&node, true});
            } else if (element.tag == GUMBO_TAG_BASE && href != nullptr && !haveBase) {
                haveBase = true;
                base = css::ResolveBaseLocation(href, pageBase_);
            } else if (element.tag == GUMBO_TAG_META && !haveMeta) {
                const char* name = AttributeOf(node, "name");
                const char* content = AttributeOf(node, "content");
                if (name != nullptr && content != nullptr &&
                    EqualsLower(css::TrimAsciiWhitespace(name), "color-scheme") &&
                    IsColorSchemeList(content)) {
                    haveMeta = true;
                    input_.metaColorScheme = content;
                }
            }
        });
        documentBase_ = base;

        AddBodyAttributes();
        // The first titled sheet that is no alternate names the preferred set; other titled
        // sheets apply only when they belong to it.
        std::optional<std::string> preferred;
        for (const Source& source : sources) {
            const char* title = AttributeOf(*source.node, "title");
            // An alternate sheet needs a title to be one; without it, it applies as any other.
            const bool alternate = source.isLink && HasRel(*source.node, "alternate");
            if (!preferred && title != nullptr && *title != '\0' && !alternate) preferred = title;
        }
        for (const Source& source : sources) {
            const GumboNode& node = *source.node;
            const char* title = AttributeOf(node, "title");
            const bool titled = title != nullptr && *title != '\0';
            if (titled && (!preferred || *preferred != title)) continue;
            const char* media = AttributeOf(node, "media");
            if (!IsCssType(AttributeOf(node, "type"))) continue;
            if (source.isLink) {
                if (!HasRel(node, "stylesheet") || AttributeOf(node, "disabled") != nullptr)
                    continue;
                if (media != nullptr && !css::MatchMediaQueryList(std::string_view(media)))
                    continue;
                if (const StyleSheet* sheet =
                        LoadLinked(AttributeOf(node, "href"), documentBase_)) {
                    input_.sheets.push_back(
                        {sheet, css::CascadeOrigin::Author, ColorOrigin::StyleSheet});
                }
            } else {
                if (media != nullptr && !css::MatchMediaQueryList(std::string_view(media)))
                    continue;
                const StyleSheet& sheet =
                    Keep(css::ParseStyleSheet(TextContent(node)), documentBase_);
                input_.sheets.push_back(
                    {&sheet, css::CascadeOrigin::Author, ColorOrigin::StyleSheet});
            }
        }
        input_.htmlStyle = StyleAttribute(html_);
        input_.bodyStyle = StyleAttribute(body_);
    }

    static bool HasRel(const GumboNode& node, std::string_view token) {
        const char* rel = AttributeOf(node, "rel");
        if (rel == nullptr) return false;
        const auto tokens = css::SplitAsciiWhitespace(rel);
        return std::any_of(tokens.begin(), tokens.end(),
                           [&](std::string_view t) { return EqualsLower(t, token); });
    }

    /// BODY's colour attributes as presentational hints: a sheet of zero specificity before the
    /// author's sheets.
    void AddBodyAttributes() {
        if (bodyNode_ == nullptr) return;
        std::string css;
        const auto color = [&](const char* attribute) -> std::optional<std::string> {
            const char* value = AttributeOf(*bodyNode_, attribute);
            if (value == nullptr) return std::nullopt;
            const auto rgb = css::ParseLegacyColor(value);
            if (!rgb) return std::nullopt;
            return HexText(*rgb);
        };
        std::string body;
        if (const auto back = color("bgcolor")) body += "background-color:" + *back + ";";
        if (const auto text = color("text")) body += "color:" + *text + ";";
        if (!body.empty()) css += ":where(body){" + body + "}";
        // As the browser's own link colours: a pressed link takes the alink colour (or the
        // default), not the link colour.
        if (const auto link = color("link"))
            css += ":where(:link:not(:active)){color:" + *link + "}";
        if (const auto vlink = color("vlink")) css += ":where(:visited){color:" + *vlink + "}";
        if (const auto alink = color("alink")) {
            css += ":where(:any-link:active){color:" + *alink + "}";
        }
        if (css.empty()) return;
        const StyleSheet& sheet = Keep(css::ParseStyleSheet(std::move(css)), documentBase_);
        input_.sheets.push_back({&sheet, css::CascadeOrigin::Author, ColorOrigin::BodyAttribute});
    }

    std::vector<css::Declaration> StyleAttribute(const Element* element) {
        const css::Attribute* style = element == nullptr ? nullptr : element->attribute("style");
        if (style == nullptr) return {};
        const std::string& text = styleTexts_.emplace_back(style->value);
        return css::ParseDeclarationList(css::ParseComponentValues(text, styleArena_));
    }

    // Sheets from files -----------------------------------------------------------------------

    const StyleSheet& Keep(StyleSheet sheet, const BaseLocation& base) {
        return Keep(std::make_shared<const StyleSheet>(std::move(sheet)), base);
    }

    const StyleSheet& Keep(SheetPointer sheet, const BaseLocation& base) {
        if (sheet->cut) Note(NoteKind::SheetValuesCut);
        const StyleSheet& kept = *kept_.emplace_back(std::move(sheet));
        bases_.emplace(&kept, base);
        return kept;
    }

    /// The sheet at `address`, read once per reading; nullptr with a note when it cannot be had.
    const StyleSheet* LoadLinked(std::string_view address, const BaseLocation& base) {
        const SheetAddress target = css::ResolveSheetAddress(address, base);
        if (target.kind == SheetAddress::Kind::None) return nullptr;
        if (target.kind == SheetAddress::Kind::NotLocal) {
            Note(NoteKind::SheetNotLocal, css::NoteAddress(address));
            return nullptr;
        }
        try {
            InputFile file(target.path, InputFile::Kind::RegularOnly);
            const struct stat status = file.Status();
            std::error_code error;
            const fs::path canonical = fs::canonical(target.path, error);
            const std::string key = error ? target.path.string() : canonical.string();
            if (const auto found = loaded_.find(key); found != loaded_.end()) return found->second;
            std::optional<SheetFile> sheetFile;
            if (cache_ != nullptr) sheetFile = cache_->impl().Find(key, status);
            if (!sheetFile) {
                sheetFile = LoadSheetFile(file);
                if (cache_ != nullptr) cache_->impl().Add(key, status, *sheetFile);
            }
            if (sheetFile->cut) Note(NoteKind::FileCut, css::NoteAddress(address));
            const StyleSheet& sheet =
                Keep(std::move(sheetFile->sheet), {true, target.path.parent_path()});
            loaded_.emplace(key, &sheet);
            return &sheet;
        } catch (const FileError& error) {
            const int code = error.code().value();
            Note(code == ENOENT || code == ENOTDIR ? NoteKind::SheetMissing
                                                   : NoteKind::SheetUnreadable,
                 css::NoteAddress(address));
            return nullptr;
        }
    }

    // The colours -----------------------------------------------------------------------------

    PageColors Compute() {
        if (html_ == nullptr) {
            html_ = &NewElement(nullptr, nullptr);
            html_->localName = "html";
            body_ = &NewElement(nullptr, html_);
            body_->localName = "body";
            FinishTree();
        }
        input_.resolveImport = [this](std::string_view url, const StyleSheet& from) {
            const auto base = bases_.find(&from);
            return LoadLinked(url, base == bases_.end() ? documentBase_ : base->second);
        };
        const css::CascadeResult result = css::ComputePageColors(input_, *html_, *body_, *link_);

        PageColors colors;
        const css::ElementColors& html = result.html;
        const css::ElementColors& body = result.body;
        Rgba back = html.darkScheme ? kDarkCanvas : kWhite;
        ColorOrigin backSource = ColorOrigin::BrowserDefault;
        if (html.display != css::Display::None) {
            const bool propagate = html.backgroundColor.value.alpha == 0.0 &&
                                   !html.hasBackgroundImage && !html.contained && !body.contained &&
                                   body.display == css::Display::Other;
            const css::ComputedColor& canvas =
                propagate ? body.backgroundColor : html.backgroundColor;
            if (canvas.value.alpha > 0.0) {
                back = css::CompositeOver(canvas.value, back);
                backSource = canvas.source;
            }
            if (html.hasBackgroundImage ||
                (body.hasBackgroundImage && body.display != css::Display::None)) {
                Note(NoteKind::BackgroundImage);
            }
        } else {
            back = kWhite;
        }
        const std::array<std::pair<Rgba, ColorOrigin>, kRoleCount> roles{{
            {back, backSource},
            {css::CompositeOver(body.color.value, back), body.color.source},
            {css::CompositeOver(result.link.value, back), result.link.source},
            {css::CompositeOver(result.visited.value, back), result.visited.source},
            {css::CompositeOver(result.active.value, back), result.active.source},
        }};
        for (std::size_t role = 0; role < kRoleCount; ++role) {
            colors.colors[role] = css::ToHexColor(roles[role].first);
            colors.origins[role] = roles[role].second;
        }
        for (const PageNote& note : result.notes) notes_.Add(note);
        colors.notes = notes_;
        return colors;
    }

    BaseLocation pageBase_;
    BaseLocation documentBase_ = pageBase_;
    StyleSheetCache* cache_;
    PageNotes notes_;
    std::deque<Element> elements_;
    Element* html_ = nullptr;
    Element* body_ = nullptr;
    Element* link_ = nullptr;
    const GumboNode* bodyNode_ = nullptr;
    CascadeInput input_;
    std::deque<std::string> styleTexts_;
    css::TextArena styleArena_;
    std::vector<SheetPointer> kept_;
    std::unordered_map<const StyleSheet*, BaseLocation> bases_;
    std::unordered_map<std::string, const StyleSheet*> loaded_;
};

bool IsStyleSheetName(const fs::path& file) {
    return EqualsLower(file.extension().string(), ".css");
}

PageColors ReadPage(std::string_view bytes, const fs::path& baseFolder, bool isStyleSheet,
                    StyleSheetCache* cache, std::string name) {
    PageReading reading(baseFolder, cache);
    if (bytes.size() > kMaxPageFileSize) reading.Note(NoteKind::FileCut, std::move(name));
    std::string text(bytes.substr(0, kMaxPageFileSize));
    return isStyleSheet ? reading.ReadStyleSheet(std::move(text))
                        : reading.ReadHtml(std::move(text));
}

}  // namespace

PageColors ReadPageColors(const fs::path& file, StyleSheetCache* cache) {
    PageFile pageFile;
    return ReadPage(pageFile.Read(file), file.parent_path(), IsStyleSheetName(file), cache,
                    file.filename().string());
}

PageColors ReadPageColorsFrom(std::string_view bytes, const fs::path& baseFolder, bool isStyleSheet,
                              StyleSheetCache* cache) {
    return ReadPage(bytes, baseFolder, isStyleSheet, cache, "");
}

}  // namespace colvane
