#include "page_style/page_colors.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "page_style/ascii.h"
#include "page_style/cascade.h"
#include "page_style/element_styles.h"
#include "page_style/media_queries.h"
#include "page_style/page_document.h"
#include "page_style/page_result.h"
#include "page_style/reading_memory.h"
#include "page_style/site_files.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;
using css::BaseLocation;
using css::StyleSheet;

/// One reading of a page: its document and style sources, parsed once, then its colours under
/// either colour scheme preference.
class PageReading {
  public:
    PageReading(const fs::path& baseFolder, StyleSheetCache* cache, css::FileSystem& files)
        : pageBase_{true, baseFolder.empty() ? fs::path(".") : baseFolder},
          sheets_(files, cache, notes_) {}
    PageReading(const PageReading&) = delete;
    PageReading& operator=(const PageReading&) = delete;

    void Note(NoteKind kind, std::string subject = {}) { notes_.Add(kind, std::move(subject)); }

    void ReadStyleSheet(std::string text, std::string_view name) {
        document_.emplace();
        sheets_.CountInput(text.size());
        css::DecodedText decoded =
            css::DecodeStyleSheet(std::move(text), std::nullopt, kMaxPageFileSize);
        if (decoded.cut) Note(NoteKind::FileCut, std::string(name));
        const StyleSheet& sheet =
            sheets_.Parse(std::move(decoded.text), pageBase_, name, decoded.encoding);
        Add({&sheet, css::CascadeOrigin::Author, ColorOrigin::StyleSheet, Keep(std::string(name))});
    }

    void ReadHtml(std::string bytes, std::string_view name, bool keepText) {
        const std::size_t pageBytes = bytes.size();
        sheets_.CountInput(pageBytes);
        css::PageDocument& document = document_.emplace(std::move(bytes), keepText);
        sheets_.Reserve(PageMemory(pageBytes, document.elementCount(), keepText));
        if (document.tooDeep()) Note(NoteKind::MarkupTooDeep);
        if (document.textCut()) Note(NoteKind::FileCut, std::string(name));
        if (document.cut()) Note(NoteKind::PageCut);
        if (keepText && document.elementsCut()) Note(NoteKind::ElementsCut);
        input_.quirks = document.quirks();
        input_.selectors.quirks = input_.quirks;
        input_.metaColorScheme = document.metaColorScheme();
        documentEncoding_ = document.encoding();
        if (document.baseAddress()) {
            documentBase_ = css::ResolveBaseLocation(*document.baseAddress(), pageBase_);
        }
        AddBodyAttributes(document.bodyAttributes());
        std::size_t styles = 0;
        for (css::StyleSource& source : document.styles()) {
            const bool isStyle = source.kind == css::StyleSource::Kind::Style;
            styles += isStyle ? 1 : 0;
            const std::array<bool, 2> applies =
                source.media ? std::array{css::MatchMediaQueryList(*source.media, kLight),
                                          css::MatchMediaQueryList(*source.media, kDark)}
                             : std::array{true, true};
            if (!applies[0] && !applies[1]) continue;
            // The page's text already counted the style's.
            const std::string_view sheetName =
                Keep(isStyle ? "<style> " + std::to_string(styles) : source.text);
            // A link's charset names the encoding of a sheet that names none itself.
            const StyleSheet* sheet =
                !isStyle ? sheets_.Load(
                               source.text, documentBase_,
                               css::EncodingForLabel(source.charset).value_or(documentEncoding_))
                         : &sheets_.Parse(std::move(source.text), documentBase_, sheetName,
                                          documentEncoding_);
            if (sheet != nullptr) {
                Add({sheet, css::CascadeOrigin::Author, ColorOrigin::StyleSheet, sheetName,
                     source.parent},
                    applies);
            }
        }
        input_.htmlStyle = StyleAttribute(document.html());
        input_.bodyStyle = StyleAttribute(document.body());
    }

    /// The colours under `preference`, with the text elements where `elements`; the document
    /// must have been read.
    PageColors Compute(css::ColorSchemePreference preference, bool elements) {
        const std::size_t scheme = preference == kDark ? 1 : 0;
        input_.sheets.clear();
        for (const ReadingSheet& sheet : readingSheets_) {
            if (sheet.applies[scheme]) input_.sheets.push_back(sheet.sheet);
        }
        input_.preference = preference;
        input_.resolveImport = [this](std::string_view url, const StyleSheet& from) {
            return sheets_.Import(url, from, documentBase_, documentEncoding_);
        };
        input_.selectors.budget = &matchBudget_;
        std::vector<TextElement> texts;
        const css::CascadeResult result =
            css::ComputePageStyles(input_, *document_, elements ? &texts : nullptr);
        if (matchBudget_.cut) Note(NoteKind::MatchingCut);
        PageColors colors = css::ComposePageColors(result, notes_);
        colors.elements = std::move(texts);
        return colors;
    }

  private:
    static constexpr css::ColorSchemePreference kLight = css::ColorSchemePreference::Light;
    static constexpr css::ColorSchemePreference kDark = css::ColorSchemePreference::Dark;

    /// A sheet of the page and the preferences under which its media attribute lets it apply.
    struct ReadingSheet {
        css::CascadeSheet sheet;
        std::array<bool, 2> applies{true, true};  // light, dark
    };

    void Add(const css::CascadeSheet& sheet, std::array<bool, 2> applies = {true, true}) {
        readingSheets_.push_back({sheet, applies});
    }

    /// BODY's bgcolor and text as presentational hints: a sheet of zero specificity before the
    /// author's sheets. Its link colours go to the browser's own sheet.
    void AddBodyAttributes(const css::BodyAttributes& attributes) {
        input_.linkAttribute = attributes.link;
        input_.vlinkAttribute = attributes.vlink;
        input_.alinkAttribute = attributes.alink;
        std::string body;
        if (attributes.bgcolor)
            body += "background-color:" + css::HexColorText(*attributes.bgcolor) + ";";
        if (attributes.text) body += "color:" + css::HexColorText(*attributes.text) + ";";
        if (body.empty()) return;
        const StyleSheet& sheet =
            sheets_.Parse(":where(body){" + body + "}", documentBase_, "<body>");
        Add({&sheet, css::CascadeOrigin::Author, ColorOrigin::BodyAttribute, "<body>"});
    }

    std::string_view Keep(std::string name) { return sheetNames_.emplace_back(std::move(name)); }

    std::vector<css::Declaration> StyleAttribute(const css::Element& element) {
        const css::Attribute* style = element.attribute("style");
        if (style == nullptr) return {};
        const std::string& text = styleTexts_.emplace_back(style->value);
        return css::ParseDeclarationList(css::ParseComponentValues(text, styleArena_));
    }

    BaseLocation pageBase_;
    BaseLocation documentBase_ = pageBase_;
    css::Encoding documentEncoding_ = css::Encoding::Utf8;
    PageNotes notes_;
    css::SheetLoader sheets_;
    std::optional<css::PageDocument> document_;
    std::vector<ReadingSheet> readingSheets_;
    css::CascadeInput input_;
    std::deque<std::string> styleTexts_;
    std::deque<std::string> sheetNames_;
    css::TextArena styleArena_;
    css::MatchBudget matchBudget_;
};

bool IsStyleSheetName(const fs::path& file) {
    return css::EqualsIgnoringAsciiCase(file.extension().string(), ".css");
}

/// Reads the page once and computes its colours under the light preference, and under the dark
/// one too when `bothSchemes`.
PageSchemes ReadPage(std::string_view bytes, const fs::path& baseFolder, bool isStyleSheet,
                     StyleSheetCache* cache, css::FileSystem& files, std::string name,
                     bool bothSchemes, const PageReadOptions& options = {}) {
    PageReading reading(baseFolder, cache, files);
    if (bytes.size() > kMaxPageFileSize) reading.Note(NoteKind::FileCut, name);
    std::string text(bytes.substr(0, kMaxPageFileSize));
    if (isStyleSheet) {
        reading.ReadStyleSheet(std::move(text), name);
    } else {
        reading.ReadHtml(std::move(text), name, options.elements);
    }
    PageSchemes schemes;
    schemes.light = reading.Compute(css::ColorSchemePreference::Light, options.elements);
    if (!bothSchemes) return schemes;
    schemes.dark = reading.Compute(css::ColorSchemePreference::Dark, options.elements);
    schemes.hasDarkScheme = schemes.dark.colors != schemes.light.colors;
    return schemes;
}

/// A file's page read with the sheets it links from inside the window's site root.
PageSchemes ReadPageFile(const fs::path& file, StyleSheetCache* cache, bool bothSchemes,
                         const PageReadOptions& options = {}) {
    PageFile pageFile;
    const std::string_view bytes = pageFile.Read(file);
    css::SiteFileSystem site(
        css::WindowSiteRoot(file.parent_path().empty() ? fs::path(".") : file.parent_path()));
    return ReadPage(bytes, file.parent_path(), IsStyleSheetName(file), cache, site,
                    file.filename().string(), bothSchemes, options);
}

}  // namespace

PageColors ReadPageColors(const fs::path& file, StyleSheetCache* cache) {
    return ReadPageFile(file, cache, false).light;
}

PageSchemes ReadPageSchemes(const fs::path& file, StyleSheetCache* cache,
                            const PageReadOptions& options) {
    return ReadPageFile(file, cache, true, options);
}

PageColors ReadPageColorsFrom(std::string_view bytes, const fs::path& baseFolder, bool isStyleSheet,
                              StyleSheetCache* cache, css::FileSystem& files) {
    return ReadPage(bytes, baseFolder, isStyleSheet, cache, files, "", false).light;
}

PageSchemes ReadPageSchemesFrom(std::string_view bytes, const fs::path& baseFolder,
                                bool isStyleSheet, StyleSheetCache* cache, css::FileSystem& files,
                                const PageReadOptions& options) {
    return ReadPage(bytes, baseFolder, isStyleSheet, cache, files, options.name, true, options);
}

}  // namespace colvane
