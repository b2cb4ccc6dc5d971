// Style computation: an element's computed style from the winners of the cascade and its
// parent's style. `color`, `color-scheme` and the custom properties inherit; the others take
// their initial values unless `inherit` asks for the parent's. var() is substituted before a
// value is read, and a value that turns out invalid then acts as `unset`. Colours resolve in the
// element's own colour scheme, currentColor to its colour.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "page_style/cascade.h"
#include "page_style/custom_properties.h"
#include "page_style/declarations.h"
#include "page_style/rule_collection.h"
#include "page_style/text_values.h"

namespace colvane::css::detail {

/// What an element's style holds for the reading and for its children.
struct Style {
    ComputedColor color;
    ComputedColor backgroundColor{{0.0, 0.0, 0.0, 0.0}};
    bool hasBackgroundImage = false;
    Display display = Display::Other;
    bool contained = false;
    SchemeList colorScheme;
    bool dark = false;
    bool translucent = false;  // opacity below 1
    bool filtered = false;
    bool backdropFiltered = false;
    bool blended = false;
    bool underline = false;  // its own text-decoration-line underlines
    bool decorated = false;  // it or an ancestor whose decoration reaches it underlines
    std::shared_ptr<const CustomMap> custom;
    double fontSize = 16.0;  // px
    bool monospace = false;  // its font-family is the generic monospace family alone
    /// Where its font size came from, which decides what a change of generic family does to it:
    /// the absolute keyword it was set to (an index into the keyword tables), or none; and
    /// whether it was derived from a keyword through sizes relative to the parent's font.
    std::optional<std::size_t> fontKeyword = detail::kMediumKeyword;
    bool fontFromKeyword = true;
    double fontWeight = 400.0;
    bool visible = true;  // visibility: visible
    double opacity = 1.0;
    bool positioned = false;  // position absolute, fixed or sticky
    bool shadowed = false;    // text-shadow other than none
    /// The declarations that gave its colour and its background colour (inherited with the
    /// colour); null `declaration` where the browser's default stands.
    Candidate colorFrom;
    Candidate backgroundFrom;
};

/// Computes the styles of elements from the collected rules.
class StyleComputer {
  public:
    /// `input` gives the document's options (quirks, selector matching, <meta name=color-scheme>);
    /// it and `rules` must outlive the computer, as must `notes`, where what the computation
    /// could not follow goes (nowhere when null).
    StyleComputer(const CascadeInput& input, const RuleCollection& rules,
                  PageNotes* notes = nullptr);

    /// The style of `element` in `state`, with the declarations of its style attribute (null when
    /// it has none); `parent` is null for the root.
    Style Compute(const Element& element, const std::vector<CascadeDeclaration>* styleAttribute,
                  const Style* parent, const InteractionState& state,
                  const ElementExtras& extras = {});

    /// The colour of a visited link: only rules that match the link as visited decide it, and
    /// only its colour properties; everything else (custom properties, colour scheme) comes from
    /// the unvisited style.
    ComputedColor VisitedColor(const Element& link,
                               const std::vector<CascadeDeclaration>* styleAttribute,
                               const Style& parent, const Style& unvisited,
                               const InteractionState& state);

  private:
    [[nodiscard]] bool quirks() const { return input_.quirks; }

    /// Notes the bounds of var() substitution where they made a value invalid, and colours the
    /// element's rules dropped for their nesting.
    void NoteLimits(const Substitution& substitution, const ElementDeclarations& declarations);
    /// Notes a colour that var() substitution made too deep to read.
    void NoteColorDepth(bool tooDeep);

    /// The computed colour; `visited` when computing a visited link's, where -webkit-link stands
    /// for the visited link colour as in the browser's own sheet.
    ComputedColor ComputeColor(std::vector<Candidate>& candidates, Substitution& substitution,
                               bool dark, const Style* parent, bool visited = false,
                               Candidate* from = nullptr);

    ComputedColor ComputeBackgroundColor(std::vector<Candidate>& candidates,
                                         Substitution& substitution, const Style& style,
                                         const Style* parent, Candidate* from = nullptr);

    /// The computed font size and whether the family is monospace alone; the root's size is
    /// kept where `parent` is null.
    void ComputeFontSize(ElementDeclarations& declarations, Substitution& substitution,
                         Style& style, const Style* parent);

    /// Font weight, visibility, opacity, position and text-shadow.
    void ComputeTextStyle(ElementDeclarations& declarations, Substitution& substitution,
                          Style& style, const Style* parent);

    const CascadeInput& input_;
    const RuleCollection& rules_;
    SchemeList pageSchemes_;
    double rootFontSize_ = 16.0;
    PageNotes* notes_;
};

/// The unvisited, unpressed styles of html, body and the reading's link.
struct PageChain {
    Style html, body, link;
};

/// ComputePageColors with a computer made by the caller, who may go on computing other
/// elements' styles with it; gives the styles of html, body and the link.
PageChain ComputePageColorsWith(const CascadeInput& input, StyleComputer& computer,
                                const Element& html, const Element& body, const Element& link,
                                CascadeResult& result);

}  // namespace colvane::css::detail
