// What an HTML page says about its colours, taken from gumbo's tree: its elements (element_tree.h)
// with the link that the reading adds as the body's last child, the style sheets of the document in
// document order, its <base href>, its <meta name="color-scheme">, and the BODY colour attributes.
// The page's bytes are decoded in the encoding a browser would use (text_encoding) and filtered
// (markup_filter) before gumbo parses them (html_document).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "page_style/element_tree.h"
#include "page_style/markup_filter.h"
#include "page_style/text_encoding.h"

namespace colvane::css {

class HtmlDocument;

/// How deep the elements kept may nest (markup_filter flattens deeper tags first): the
/// browser's parser nests no deeper either, and a deeper tree would make every match that walks
/// its ancestors cost its depth.
inline constexpr std::size_t kMaxElementDepth = 512;
/// How many elements a document keeps at the most; those beyond are left out (`elementsCut`).
/// A page of tiny tags keeps fewer: as many as the reading's memory holds beside its text
/// (MaxDocumentElements).
inline constexpr std::size_t kMaxDocumentElements = 200'000;

/// The elements a page of `pageBytes` keeps, with their text elements where `textElements`:
/// kMaxDocumentElements, or as many as the reading's memory (reading_memory.h) holds with the
/// program and the page's text.
[[nodiscard]] std::size_t MaxDocumentElements(std::size_t pageBytes, bool textElements);

/// The parser's memory beyond which its tree is freed as soon as the document has taken what it
/// needs from it.
inline constexpr std::size_t kEarlyFreedParserMemory = std::size_t{8} << 20;

/// A <style>, or a <link> to a style sheet, that the document uses: of type text/css, a link
/// with rel=stylesheet and not disabled, and without a title or in the preferred set.
struct StyleSource {
    enum class Kind : std::uint8_t { Style, Link };
    Kind kind = Kind::Style;
    std::string text;                  // the style's text, or the link's href
    std::optional<std::string> media;  // the media attribute, where there is one
    std::string charset;               // a link's charset attribute, where there is one
    /// The element's parent in the tree, which a @scope without a start selector scopes to;
    /// null where the element is not in the tree (in a template, or past the tree's bounds).
    const Element* parent = nullptr;
};

/// The colours (0xRRGGBB) of BODY's colour attributes, each where the legacy rules give one.
struct BodyAttributes {
    std::optional<std::uint32_t> bgcolor, text, link, vlink, alink;
};

class PageDocument {
  public:
    /// A page without markup of its own, as a style sheet read alone is: html, its body, and the
    /// link.
    PageDocument();
    /// The page in `bytes`; only its start when the parser's budget runs out (`cut` tells). The
    /// elements' texts are the page's own where `keepText`, else stand-ins that parse alike.
    explicit PageDocument(std::string bytes, bool keepText = false);
    PageDocument(const PageDocument&) = delete;
    PageDocument& operator=(const PageDocument&) = delete;
    ~PageDocument();

    [[nodiscard]] const Element& html() const { return *html_; }
    [[nodiscard]] const Element& body() const { return *body_; }
    /// The link the reading adds as the body's last child: <a href="x">.
    [[nodiscard]] const Element& link() const { return *link_; }
    [[nodiscard]] bool quirks() const { return quirks_; }
    /// The elements the tree keeps.
    [[nodiscard]] std::size_t elementCount() const { return elements_.size(); }
    [[nodiscard]] bool cut() const { return cut_; }
    /// Elements beyond MaxDocumentElements, or nested past kMaxElementDepth, were left out.
    [[nodiscard]] bool elementsCut() const { return elementsCut_; }
    /// Whether the page's text, decoded, went beyond the page file limit and was cut there.
    [[nodiscard]] bool textCut() const { return textCut_; }
    /// The encoding the page was read in.
    [[nodiscard]] Encoding encoding() const { return encoding_; }
    /// Whether elements nested past the markup filter's bound were read as text.
    [[nodiscard]] bool tooDeep() const { return tooDeep_; }
    /// The style sheets in document order; the reading may take their texts.
    [[nodiscard]] std::vector<StyleSource>& styles() { return styles_; }
    /// The href of the first <base> that has one.
    [[nodiscard]] const std::optional<std::string>& baseAddress() const { return baseAddress_; }
    /// The content of the first <meta name="color-scheme"> whose content is valid; empty if none.
    [[nodiscard]] const std::string& metaColorScheme() const { return metaColorScheme_; }
    [[nodiscard]] BodyAttributes bodyAttributes() const;

  private:
    Element& NewElement(Element* parent);
    void AddLink();

    std::string markup_;
    /// The texts of the style elements that the markup filter took out, by their tags' offsets.
    std::vector<TakenStyle> takenStyles_;
    /// gumbo's tree, freed with the document after the cascade where it is small: its chunks
    /// freed before the cascade made malloc give the memory back and fault it in again on every
    /// page. One beyond kEarlyFreedParserMemory is freed once the elements are built.
    std::unique_ptr<HtmlDocument> parsed_;
    std::deque<Element> elements_;
    std::size_t maxElements_ = kMaxDocumentElements;
    Element* html_ = nullptr;
    Element* body_ = nullptr;
    Element* link_ = nullptr;
    bool quirks_ = false;
    bool cut_ = false;
    bool elementsCut_ = false;
    bool textCut_ = false;
    Encoding encoding_ = Encoding::Utf8;
    bool tooDeep_ = false;
    std::vector<StyleSource> styles_;
    std::optional<std::string> baseAddress_;
    std::string metaColorScheme_;

    friend class DocumentBuilder;
};

}  // namespace colvane::css
