#include "page_style/page_document.h"

#include <gumbo.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "page_style/ascii.h"
#include "page_style/css_parser.h"
#include "page_style/css_tokenizer.h"
#include "page_style/declarations.h"
#include "page_style/element_styles.h"
#include "page_style/html_document.h"
#include "page_style/legacy_colors.h"
#include "page_style/markup_filter.h"
#include "page_style/page_file.h"
#include "page_style/reading_memory.h"

namespace colvane::css {
namespace {

const GumboVector& ChildrenOf(const GumboNode& node) {
    return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children : node.v.element.children;
}

bool IsElement(const GumboNode& node) {
    return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

bool IsText(const GumboNode& node) {
    return node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE ||
           node.type == GUMBO_NODE_CDATA;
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
    return AsciiLower(std::string_view(name.data, name.length));
}

std::string TextContent(const GumboNode& node) {
    std::string text;
    const GumboVector& children = ChildrenOf(node);
    for (unsigned i = 0; i < children.length; ++i) {
        const auto& child = *static_cast<const GumboNode*>(children.data[i]);
        if (IsText(child)) text += child.v.text.text;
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

/// Whether a <meta name="color-scheme"> content parses as a value of the color-scheme property.
bool IsColorSchemeList(std::string_view content) {
    TextArena arena;
    return detail::ParseColorScheme(ParseComponentValues(content, arena)).has_value();
}

bool IsCssType(const char* type) {
    return type == nullptr || *type == '\0' || EqualsIgnoringAsciiCase(type, "text/css");
}

bool HasRel(const GumboNode& node, std::string_view token) {
    const char* rel = AttributeOf(node, "rel");
    if (rel == nullptr) return false;
    const auto tokens = SplitAsciiWhitespace(rel);
    return std::any_of(tokens.begin(), tokens.end(),
                       [&](std::string_view t) { return EqualsIgnoringAsciiCase(t, token); });
}

std::optional<std::uint32_t> LegacyColorOf(const Element& element, std::string_view name) {
    const Attribute* attribute = element.attribute(name);
    if (attribute == nullptr) return std::nullopt;
    return ParseLegacyColor(attribute->value);
}

}  // namespace

/// Takes what the document needs out of gumbo's tree.
class DocumentBuilder {
  public:
    explicit DocumentBuilder(PageDocument& document) : document_(document) {}

    void BuildTree(const GumboNode& root) {
        document_.html_ = &NewElement(root, nullptr);
        // Depth first, each element with the place of its next child to look at.
        std::vector<std::pair<const GumboNode*, unsigned>> stack{{&root, 0u}};
        std::vector<Element*> elements{document_.html_};
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            const GumboVector& children = node->v.element.children;
            if (next == children.length || node->type == GUMBO_NODE_TEMPLATE) {
                stack.pop_back();
                elements.pop_back();
                continue;
            }
            const auto& child = *static_cast<const GumboNode*>(children.data[next++]);
            if (!IsElement(child)) continue;
            if (stack.size() >= kMaxElementDepth ||
                document_.elements_.size() >= document_.maxElements_) {
                document_.elementsCut_ = true;
                continue;
            }
            Element* parent = elements.back();
            Element& element = NewElement(child, parent);
            if (IsStyleOwner(child)) ownerParents_.emplace(&child, parent);
            if (document_.body_ == nullptr && parent == document_.html_ &&
                IsHtml(child, GUMBO_TAG_BODY)) {
                document_.body_ = &element;
            }
            stack.emplace_back(&child, 0u);
            elements.push_back(&element);
        }
        if (document_.body_ == nullptr) {  // a frameset document
            document_.body_ = &document_.NewElement(document_.html_);
            document_.body_->localName = "body";
        }
        document_.AddLink();
    }

    void GatherStyles(const GumboNode& root) {
        std::vector<const GumboNode*> sources;
        ForEachElement(root, [&](const GumboNode& node) {
            const GumboElement& element = node.v.element;
            if (element.tag == GUMBO_TAG_STYLE && element.tag_namespace != GUMBO_NAMESPACE_MATHML) {
                sources.push_back(&node);
            }
            if (element.tag_namespace != GUMBO_NAMESPACE_HTML) return;
            const char* href = AttributeOf(node, "href");
            if (element.tag == GUMBO_TAG_LINK && href != nullptr) {
                sources.push_back(&node);
            } else if (element.tag == GUMBO_TAG_BASE && href != nullptr &&
                       !document_.baseAddress_) {
                document_.baseAddress_ = href;
            } else if (element.tag == GUMBO_TAG_META && document_.metaColorScheme_.empty()) {
                const char* name = AttributeOf(node, "name");
                const char* content = AttributeOf(node, "content");
                if (name != nullptr && content != nullptr &&
                    EqualsIgnoringAsciiCase(TrimAsciiWhitespace(name), "color-scheme") &&
                    IsColorSchemeList(content)) {
                    document_.metaColorScheme_ = content;
                }
            }
        });

        // CSSOM, the preferred CSS style sheet set name: the first titled sheet that is no
        // alternate names the preferred set; other titled sheets apply only when they belong to it.
        std::optional<std::string_view> preferred;
        for (const GumboNode* source : sources) {
            const char* title = AttributeOf(*source, "title");
            // An alternate sheet needs a title to be one; without it, it applies as any other.
            const bool alternate = IsLink(*source) && HasRel(*source, "alternate");
            if (!preferred && title != nullptr && *title != '\0' && !alternate) preferred = title;
        }
        for (const GumboNode* source : sources) {
            const GumboNode& node = *source;
            const char* title = AttributeOf(node, "title");
            const bool titled = title != nullptr && *title != '\0';
            if (titled && (!preferred || *preferred != title)) continue;
            if (!IsCssType(AttributeOf(node, "type"))) continue;
            StyleSource style;
            if (IsLink(node)) {
                if (!HasRel(node, "stylesheet") || AttributeOf(node, "disabled") != nullptr)
                    continue;
                style.kind = StyleSource::Kind::Link;
                style.text = AttributeOf(node, "href");
                if (const char* charset = AttributeOf(node, "charset")) style.charset = charset;
            } else {
                style.text = StyleText(node);
            }
            if (const char* media = AttributeOf(node, "media")) style.media = media;
            const auto parent = ownerParents_.find(&node);
            if (parent != ownerParents_.end()) style.parent = parent->second;
            document_.styles_.push_back(std::move(style));
        }
    }

  private:
    static bool IsLink(const GumboNode& node) { return node.v.element.tag == GUMBO_TAG_LINK; }
    static bool IsStyleOwner(const GumboNode& node) {
        return node.v.element.tag == GUMBO_TAG_STYLE || node.v.element.tag == GUMBO_TAG_LINK;
    }

    /// A style element's text: the one the filter took out at its start tag, else its own.
    std::string StyleText(const GumboNode& node) {
        std::vector<TakenStyle>& taken = document_.takenStyles_;
        const std::size_t offset = node.v.element.start_pos.offset;
        const auto found = std::lower_bound(
            taken.begin(), taken.end(), offset,
            [](const TakenStyle& style, std::size_t at) { return style.tagOffset < at; });
        if (found != taken.end() && found->tagOffset == offset) return std::move(found->text);
        return TextContent(node);
    }

    Element& NewElement(const GumboNode& node, Element* parent) {
        Element& element = document_.NewElement(parent);
        const GumboElement& source = node.v.element;
        element.localName = LocalName(source);
        for (unsigned i = 0; i < source.attributes.length; ++i) {
            const auto& attribute = *static_cast<const GumboAttribute*>(source.attributes.data[i]);
            element.attributes.push_back({attribute.name, attribute.value});
        }
        element.isLink = source.tag_namespace == GUMBO_NAMESPACE_HTML &&
                         (source.tag == GUMBO_TAG_A || source.tag == GUMBO_TAG_AREA ||
                          source.tag == GUMBO_TAG_LINK) &&
                         element.attribute("href") != nullptr;
        element.html = source.tag_namespace == GUMBO_NAMESPACE_HTML;
        const GumboVector& children = source.children;
        std::string text;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto& child = *static_cast<const GumboNode*>(children.data[i]);
            if (!IsText(child)) continue;
            element.hasText = true;
            text += child.v.text.text;
        }
        // What the reading shows of it is all that is kept: a page's whole text held once more
        // in its elements would double what a long page takes.
        element.text = ShortText(text);
        return element;
    }

    PageDocument& document_;
    /// The parents of the style and link elements in the tree.
    std::unordered_map<const GumboNode*, const Element*> ownerParents_;
};

PageDocument::PageDocument() {
    html_ = &NewElement(nullptr);
    html_->localName = "html";
    body_ = &NewElement(html_);
    body_->localName = "body";
    AddLink();
}

std::size_t MaxDocumentElements(std::size_t pageBytes, bool textElements) {
    const std::size_t room =
        ReadingMemory(pageBytes) - kProgramMemory - PageMemory(pageBytes, 0, textElements);
    return std::min(kMaxDocumentElements, room / PageMemory(0, 1, textElements));
}

PageDocument::PageDocument(std::string bytes, bool keepText) {
    const std::size_t pageSize = bytes.size();
    maxElements_ = MaxDocumentElements(pageSize, keepText);
    DecodedText text = DecodePage(std::move(bytes), kMaxPageFileSize);
    encoding_ = text.encoding;
    // The decoded text is freed before gumbo makes its tree, which then reuses the memory.
    FilteredPage filtered = FilterPage(std::exchange(text.text, {}), keepText);
    markup_ = std::move(filtered.markup);
    takenStyles_ = std::move(filtered.styles);
    tooDeep_ = filtered.tooDeep;
    parsed_ = std::make_unique<HtmlDocument>(markup_, pageSize);
    cut_ = parsed_->cut();
    textCut_ = text.cut;
    quirks_ = parsed_->quirks();
    DocumentBuilder builder(*this);
    builder.BuildTree(*parsed_->output().root);
    builder.GatherStyles(*parsed_->output().document);
    // A large tree goes as soon as the elements are taken from it, so that the cascade reuses its
    // memory instead of adding to it.
    if (parsed_->memoryUsed() > kEarlyFreedParserMemory) {
        parsed_.reset();
        std::string().swap(markup_);
        std::vector<TakenStyle>().swap(takenStyles_);
    }
}

PageDocument::~PageDocument() = default;

BodyAttributes PageDocument::bodyAttributes() const {
    return {LegacyColorOf(*body_, "bgcolor"), LegacyColorOf(*body_, "text"),
            LegacyColorOf(*body_, "link"), LegacyColorOf(*body_, "vlink"),
            LegacyColorOf(*body_, "alink")};
}

Element& PageDocument::NewElement(Element* parent) {
    Element& element = elements_.emplace_back();
    element.parent = parent;
    if (parent != nullptr) {
        element.index = parent->children.size();
        parent->children.push_back(&element);
    }
    return element;
}

void PageDocument::AddLink() {
    link_ = &NewElement(body_);
    link_->localName = "a";
    link_->attributes.push_back({"href", "x"});
    link_->isLink = true;
}

}  // namespace colvane::css
