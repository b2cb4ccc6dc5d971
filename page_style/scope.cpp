#include "page_style/scope.h"

#include "page_style/component_cursor.h"

namespace colvane::css::detail {
namespace {

ComponentValue TokenValue(TokenType type, std::string_view text) {
    ComponentValue value;
    value.token.type = type;
    value.token.value = text;
    return value;
}

/// :where(:scope), what "&" and the implied start of a scoped selector stand for.
const ComponentValues& WhereScopeValues() {
    static const ComponentValues anchor = [] {
        ComponentValue where;
        where.kind = ComponentValue::Kind::Function;
        where.token.type = TokenType::Function;
        where.token.value = "where";
        where.children = {TokenValue(TokenType::Colon, ":"), TokenValue(TokenType::Ident, "scope")};
        return ComponentValues{TokenValue(TokenType::Colon, ":"), std::move(where)};
    }();
    return anchor;
}

/// Copies `values` into `out` with every "&" replaced by `anchor`; whether the copy is anchored:
/// it had a "&", or a :scope where `scopeAnchors`.
bool Replace(std::span<const ComponentValue> values, std::span<const ComponentValue> anchor,
             bool scopeAnchors, ComponentValues& out) {
    bool found = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ComponentValue& value = values[i];
        if (value.isDelim('&')) {
            out.insert(out.end(), anchor.begin(), anchor.end());
            found = true;
            continue;
        }
        if (scopeAnchors && value.is(TokenType::Colon) && i + 1 < values.size() &&
            values[i + 1].isIdent("scope")) {
            found = true;
        }
        if (value.kind == ComponentValue::Kind::Token) {
            out.push_back(value);
            continue;
        }
        ComponentValue copy{value.kind, value.token, {}};
        found = Replace(value.children, anchor, scopeAnchors, copy.children) || found;
        out.push_back(std::move(copy));
    }
    return found;
}

/// The selector list in a "(...)" block of the prelude, made absolute by `absolute` where given.
template <typename Absolute>
std::optional<SelectorList> ParseParenthesized(const ComponentValue& value, Absolute absolute) {
    if (!value.isBlock(TokenType::LeftParen)) return std::nullopt;
    const std::span<const ComponentValue> written = TrimWhitespace(value.children);
    if (written.empty()) return std::nullopt;
    const std::optional<ComponentValues> relative = absolute(written);
    if (!relative) return std::nullopt;
    return ParseSelectorList(*relative);
}

/// Takes a step of the reading's matching budget; false once it is spent.
bool Spend(const SelectorContext& context) {
    return context.budget == nullptr || context.budget->Spend();
}

/// Matches the rules of one @scope's roots and limits on one element's ancestors.
class ScopeMatcher {
  public:
    ScopeMatcher(const std::vector<ScopeEntry>& scopes, const InteractionState& state,
                 const SelectorContext& context)
        : scopes_(scopes), state_(state), context_(context) {}

    /// Whether `candidate` is a scoping root of `scopes_[scope]`.
    [[nodiscard]] bool isRoot(std::uint32_t scope, const Element& candidate) const {
        const ScopeEntry& entry = scopes_[scope];
        const ScopePrelude& prelude = *entry.prelude;
        if (!prelude.start && &candidate != entry.ownerParent) return false;
        if (entry.outer == kNoScope) return !prelude.start || matches(*prelude.start, candidate);
        // A root of a nested @scope lies in the outer scope; its start selector's :scope is the
        // outer root.
        for (const Element* outer = &candidate; outer != nullptr; outer = outer->parent) {
            if (!Spend(context_)) return false;
            if (isRoot(entry.outer, *outer) && inScope(entry.outer, *outer, candidate) &&
                (!prelude.start || matches(*prelude.start, candidate, outer))) {
                return true;
            }
        }
        return false;
    }

    /// Whether `element`, `root` or a descendant of it, is in the scope that `root` roots: no
    /// element from it up to the root is a scoping limit. The end selector is relative to the
    /// root, so only "to (:scope)" or "to (&)" makes the root a limit of its own.
    [[nodiscard]] bool inScope(std::uint32_t scope, const Element& root,
                               const Element& element) const {
        const std::optional<SelectorList>& end = scopes_[scope].prelude->end;
        if (!end) return true;
        for (const Element* e = &element;; e = e->parent) {
            if (!Spend(context_) || matches(*end, *e, &root)) return false;
            if (e == &root) return true;
        }
    }

    [[nodiscard]] std::optional<Specificity> matches(const SelectorList& list,
                                                     const Element& element,
                                                     const Element* root = nullptr) const {
        SelectorContext context = context_;
        context.scope = root;
        return MatchSelectorList(list, element, state_, context);
    }

  private:
    const std::vector<ScopeEntry>& scopes_;
    const InteractionState& state_;
    const SelectorContext& context_;
};

}  // namespace

const ComponentValues& ScopeRootSelector() { return WhereScopeValues(); }

ComponentValues NestingAnchor(std::span<const ComponentValue> parent) {
    ComponentValue is;
    is.kind = ComponentValue::Kind::Function;
    is.token.type = TokenType::Function;
    is.token.value = "is";
    is.children.assign(parent.begin(), parent.end());
    return {TokenValue(TokenType::Colon, ":"), std::move(is)};
}

std::optional<ScopePrelude> ParseScopePrelude(std::span<const ComponentValue> prelude,
                                              std::span<const ComponentValue> parent,
                                              bool inScope) {
    ComponentCursor cursor(prelude);
    cursor.skipWhitespace();
    ScopePrelude scope;
    if (cursor.lookAhead().isBlock(TokenType::LeftParen)) {
        const auto absolute = [&](std::span<const ComponentValue> start) {
            if (!parent.empty()) return AnchorSelector(start, NestingAnchor(parent), false);
            if (inScope) return ScopedSelector(start);
            return std::optional(ComponentValues(start.begin(), start.end()));
        };
        scope.start = ParseParenthesized(cursor.next(), absolute);
        if (!scope.start) return std::nullopt;
        cursor.skipWhitespace();
    }
    if (cursor.takeIdent("to")) {
        cursor.skipWhitespace();
        scope.end = ParseParenthesized(cursor.next(), ScopedSelector);
        if (!scope.end) return std::nullopt;
        cursor.skipWhitespace();
    }
    if (!cursor.atEnd()) return std::nullopt;
    return scope;
}

std::optional<ComponentValues> AnchorSelector(std::span<const ComponentValue> selector,
                                              std::span<const ComponentValue> anchor,
                                              bool scopeAnchors) {
    const ComponentValue comma = TokenValue(TokenType::Comma, ",");
    const ComponentValue space = TokenValue(TokenType::Whitespace, " ");
    ComponentValues result;
    bool first = true;
    for (const std::span<const ComponentValue> part : CommaSeparated(selector)) {
        if (part.empty()) return std::nullopt;
        if (!first) result.push_back(comma);
        first = false;
        ComponentValues replaced;
        if (!Replace(part, anchor, scopeAnchors, replaced)) {
            result.insert(result.end(), anchor.begin(), anchor.end());
            result.push_back(space);
        }
        result.insert(result.end(), replaced.begin(), replaced.end());
    }
    return result;
}

std::optional<ComponentValues> ScopedSelector(std::span<const ComponentValue> selector) {
    return AnchorSelector(selector, WhereScopeValues(), true);
}

std::optional<ScopedMatch> MatchScoped(const std::vector<ScopeEntry>& scopes, std::uint32_t scope,
                                       const SelectorList& list, const Element& element,
                                       const InteractionState& state,
                                       const SelectorContext& context) {
    const ScopeMatcher matcher(scopes, state, context);
    std::uint32_t proximity = 0;
    for (const Element* root = &element; root != nullptr; root = root->parent, ++proximity) {
        if (!Spend(context)) return std::nullopt;
        if (!matcher.isRoot(scope, *root) || !matcher.inScope(scope, *root, element)) continue;
        if (const std::optional<Specificity> specificity = matcher.matches(list, element, root)) {
            return ScopedMatch{*specificity, proximity};
        }
    }
    return std::nullopt;
}

}  // namespace colvane::css::detail
