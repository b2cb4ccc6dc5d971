// Rule collection: the style rules of a page's sheets in cascade order, each with its origin and
// cascade layer, to be matched against any element. The walk takes the browser's own sheet, the
// colours of BODY's link attributes, then the author's sheets, and follows @import (bounded in
// depth and in count, a cycle cut, each with a note), @media, @supports, @layer, @scope and style
// rules nested in style rules, and registers the custom properties of @property rules. Only rules
// that may set something the reading needs are listed; a rule's selector is parsed once, its
// declarations when it first matches an element.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page_style/cascade.h"
#include "page_style/declarations.h"
#include "page_style/registered_properties.h"
#include "page_style/scope.h"

namespace colvane::css::detail {

/// A style rule as the cascade uses it, parsed as far as needed: the selector of every rule that
/// may set something the reading needs, the declarations only once the selector has matched one
/// of the page's elements (most rules of a framework match none).
/// Where a selector's rightmost compound says the elements it may match are: by id, class,
/// local name or attribute name, or anywhere (Universal). Rules are kept in buckets by these
/// keys, so that an element is matched only against the rules that may match it.
struct BucketKey {
    enum class Kind : std::uint8_t { Id, Class, Type, Attribute, Universal };
    Kind kind = Kind::Universal;
    std::string name;  // ids and classes lower-cased in quirks mode
};

struct ParsedRule {
    std::span<const ComponentValue> prelude;  // with "&" replaced for a nested rule
    std::span<const ComponentValue> written;  // a nested rule's selector as written
    const ComponentValues* block = nullptr;
    bool looked = false;
    bool mayBeRelevant = false;
    bool hasNestedRules = false;
    bool parsedSelector = false;
    bool parsedDeclarations = false;
    std::optional<SelectorList> selectors;
    std::vector<Declaration> declarations;
    std::vector<CascadeDeclaration> relevant;
    /// The buckets its selectors go in, found when first asked for.
    std::optional<std::vector<BucketKey>> keys;
    bool colorTooDeep = false;     // a colour was dropped for its nesting
    bool selectorTooDeep = false;  // its selector was dropped for its nesting
    /// Its 1-based line in its sheet (0 where unknown) and its selector as written, with white
    /// space collapsed, found when first asked for.
    std::optional<std::pair<std::uint32_t, std::string>> source;
    /// The block of a @scope rule: the rules nested in it are scoped, not nested.
    bool scopeBody = false;

    /// The declarations of the block that the cascade takes, parsed when first asked for.
    const std::vector<CascadeDeclaration>& Relevant(bool quirks);
};

struct RuleEntry {
    ParsedRule* rule = nullptr;
    CascadeOrigin origin = CascadeOrigin::Author;
    ColorOrigin source = ColorOrigin::StyleSheet;
    std::uint32_t layer = 0;            // the layer's number in the LayerTree
    const StyleSheet* sheet = nullptr;  // the sheet it is written in
    /// That sheet's name as the page writes it: its address, "<style> N"; an @import's address.
    std::string_view sheetName;
    /// The @scope it is written in, by its number in RuleCollection::scopes(); or kNoScope.
    std::uint32_t scope = kNoScope;
};

/// The cascade layers of the author origin as a tree in the order their names first appear
/// (CSS Cascade 5, 6.4 Cascade Layers).
class LayerTree {
  public:
    static constexpr std::uint32_t kRoot = 0;

    LayerTree() : nodes_(1) {}

    /// The sublayer `name` of `parent`, declared now if it is new.
    std::uint32_t Named(std::uint32_t parent, std::string_view name) {
        const auto [it, added] = named_.try_emplace({parent, name}, 0);
        if (added) it->second = Add(parent);
        return it->second;
    }

    std::uint32_t Anonymous(std::uint32_t parent) { return Add(parent); }

    /// Each layer's rank in the layer order: sublayers come before their parent's own rules,
    /// so the order is the tree taken depth first with each node after its children; the
    /// unlayered rules (the root) come last.
    [[nodiscard]] std::vector<std::int32_t> Ranks() const;

  private:
    struct Node {
        std::vector<std::uint32_t> children;
    };

    std::uint32_t Add(std::uint32_t parent) {
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        nodes_.emplace_back();
        nodes_[parent].children.push_back(index);
        return index;
    }

    std::vector<Node> nodes_;
    /// Named layers by parent and name; a page may declare very many.
    std::map<std::pair<std::uint32_t, std::string_view>, std::uint32_t> named_;
};

/// <layer-name>: idents joined by "." with nothing between them.
[[nodiscard]] std::optional<std::vector<std::string_view>> ParseLayerName(
    std::span<const ComponentValue> value);

class SheetWalker;

/// The style rules of a page that may set something the reading needs, in cascade order.
class RuleBuckets;

class RuleCollection {
  public:
    /// Walks the browser's sheet, BODY's link colours and the sheets of `input`, in that order,
    /// noting what cannot be followed in `notes`. `input`, its sheets and the sheets that its
    /// resolver gives must outlive the collection. A thread that walks the same sheets in the same
    /// way again (the pages of a site) takes the earlier walk while those sheets live.
    RuleCollection(const CascadeInput& input, PageNotes& notes);
    ~RuleCollection();
    RuleCollection(const RuleCollection&) = delete;
    RuleCollection& operator=(const RuleCollection&) = delete;

    [[nodiscard]] const std::vector<RuleEntry>& rules() const;
    /// Each layer's rank in the layer order, by RuleEntry::layer; the unlayered rules' is the
    /// highest.
    [[nodiscard]] const std::vector<std::int32_t>& layerRanks() const;
    /// The custom properties that the sheets' @property rules register.
    [[nodiscard]] const PropertyRegistry& registry() const;
    /// The @scope rules of the sheets, as RuleEntry::scope numbers them, with this reading's
    /// elements.
    [[nodiscard]] const std::vector<ScopeEntry>& scopes() const { return scopes_; }
    /// The rules by bucket, made when first asked for.
    [[nodiscard]] const RuleBuckets& buckets() const;

    /// The rules by bucket, or null when they have not been made.
    [[nodiscard]] const RuleBuckets* bucketsIfMade() const;

    struct Walked;

  private:
    /// The walk's @scope rules with the elements of `input` that own their sheets.
    void TakeScopes(const CascadeInput& input);

    std::shared_ptr<Walked> walked_;
    std::vector<ScopeEntry> scopes_;
};

}  // namespace colvane::css::detail
