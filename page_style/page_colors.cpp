#include "page_style/page_colors.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "page_style/ascii.h"
#include "page_style/cascade.h"
#include "page_style/media_queries.h"
#include "page_style/page_document.h"
#include "page_style/page_result.h"
#include "page_style/site_files.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;
using css::BaseLocation;
using css::StyleSheet;

/// One reading of a page: its style sources in cascade order, then the colours.
class PageReading {
  public:
    PageReading(const fs::path& baseFolder, StyleSheetCache* cache, css::FileSystem& files)
        : pageBase_{true, baseFolder.empty() ? fs::path(".") : baseFolder},
          sheets_(files, cache, notes_) {}
    PageReading(const PageReading&) = delete;
    PageReading& operator=(const PageReading&) = delete;

    void Note(NoteKind kind, std::string subject = {}) { notes_.Add(kind, std::move(subject)); }

    PageColors ReadStyleSheet(std::string text, std::string_view name) {
        const css::PageDocument document;
        sheets_.CountInput(text.size());
        const StyleSheet& sheet = sheets_.Parse(std::move(text), pageBase_, name);
        input_.sheets.push_back({&sheet, css::CascadeOrigin::Author, ColorOrigin::StyleSheet});
        return Compute(document);
    }

    PageColors ReadHtml(std::string bytes) {
        sheets_.CountInput(bytes.size());
        css::PageDocument document(std::move(bytes));
        if (document.cut()) Note(NoteKind::PageCut);
        input_.quirks = document.quirks();
        input_.selectors.quirks = input_.quirks;
        input_.metaColorScheme = document.metaColorScheme();
        if (document.baseAddress()) {
            documentBase_ = css::ResolveBaseLocation(*document.baseAddress(), pageBase_);
        }
        AddBodyAttributes(document.bodyAttributes());
        std::size_t styles = 0;
        for (css::StyleSource& source : document.styles()) {
            const bool isStyle = source.kind == css::StyleSource::Kind::Style;
            styles += isStyle ? 1 : 0;
            if (source.media && !css::MatchMediaQueryList(*source.media)) continue;
            // The page's text already counted the style's.
            const StyleSheet* sheet = !isStyle
                                          ? sheets_.Load(source.text, documentBase_)
                                          : &sheets_.Parse(std::move(source.text), documentBase_,
                                                           "<style> " + std::to_string(styles));
            if (sheet != nullptr) {
                input_.sheets.push_back(
                    {sheet, css::CascadeOrigin::Author, ColorOrigin::StyleSheet});
            }
        }
        input_.htmlStyle = StyleAttribute(document.html());
        input_.bodyStyle = StyleAttribute(document.body());
        return Compute(document);
    }

  private:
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
        input_.sheets.push_back({&sheet, css::CascadeOrigin::Author, ColorOrigin::BodyAttribute});
    }

    std::vector<css::Declaration> StyleAttribute(const css::Element& element) {
        const css::Attribute* style = element.attribute("style");
        if (style == nullptr) return {};
        const std::string& text = styleTexts_.emplace_back(style->value);
        return css::ParseDeclarationList(css::ParseComponentValues(text, styleArena_));
    }

    PageColors Compute(const css::PageDocument& document) {
        input_.resolveImport = [this](std::string_view url, const StyleSheet& from) {
            return sheets_.Import(url, from, documentBase_);
        };
        input_.selectors.budget = &matchBudget_;
        const css::CascadeResult result =
            css::ComputePageColors(input_, document.html(), document.body(), document.link());
        if (matchBudget_.cut) Note(NoteKind::MatchingCut);
        return css::ComposePageColors(result, notes_);
    }

    BaseLocation pageBase_;
    BaseLocation documentBase_ = pageBase_;
    PageNotes notes_;
    css::SheetLoader sheets_;
    css::CascadeInput input_;
    std::deque<std::string> styleTexts_;
    css::TextArena styleArena_;
    css::MatchBudget matchBudget_;
};

bool IsStyleSheetName(const fs::path& file) {
    return css::EqualsIgnoringAsciiCase(file.extension().string(), ".css");
}

PageColors ReadPage(std::string_view bytes, const fs::path& baseFolder, bool isStyleSheet,
                    StyleSheetCache* cache, css::FileSystem& files, std::string name) {
    PageReading reading(baseFolder, cache, files);
    if (bytes.size() > kMaxPageFileSize) reading.Note(NoteKind::FileCut, name);
    std::string text(bytes.substr(0, kMaxPageFileSize));
    return isStyleSheet ? reading.ReadStyleSheet(std::move(text), name)
                        : reading.ReadHtml(std::move(text));
}

}  // namespace

PageColors ReadPageColors(const fs::path& file, StyleSheetCache* cache) {
    PageFile pageFile;
    const std::string_view bytes = pageFile.Read(file);
    css::SiteFileSystem site(
        css::WindowSiteRoot(file.parent_path().empty() ? fs::path(".") : file.parent_path()));
    return ReadPage(bytes, file.parent_path(), IsStyleSheetName(file), cache, site,
                    file.filename().string());
}

PageSchemes ReadPageSchemes(const fs::path& file, StyleSheetCache* cache) {
    // The reading knows the light preference only so far: the dark one is the same.
    PageSchemes schemes;
    schemes.light = ReadPageColors(file, cache);
    schemes.dark = schemes.light;
    return schemes;
}

PageColors ReadPageColorsFrom(std::string_view bytes, const fs::path& baseFolder, bool isStyleSheet,
                              StyleSheetCache* cache, css::FileSystem& files) {
    return ReadPage(bytes, baseFolder, isStyleSheet, cache, files, "");
}

PageSchemes ReadPageSchemesFrom(std::string_view bytes, const fs::path& baseFolder,
                                bool isStyleSheet, StyleSheetCache* cache, css::FileSystem& files) {
    // As ReadPageSchemes: the dark reading is the light one until the dark preference is read.
    PageSchemes schemes;
    schemes.light = ReadPageColorsFrom(bytes, baseFolder, isStyleSheet, cache, files);
    schemes.dark = schemes.light;
    return schemes;
}

}  // namespace colvane
