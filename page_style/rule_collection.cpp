#include "page_style/rule_collection.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <unordered_map>

#include "page_style/ascii.h"
#include "page_style/component_cursor.h"
#include "page_style/media_queries.h"
#include "page_style/rule_buckets.h"
#include "page_style/supports.h"

namespace colvane::css::detail {
namespace {

/// How deep @import may nest. Real sites nest two or three levels; the bound keeps a chain of
/// distinct generated files from going on without end.
constexpr std::size_t kMaxImportDepth = 16;
/// How many @import rules one reading follows in all: a sheet that imports the next one twice at
/// every level would otherwise be read 2^depth times.
constexpr int kMaxImports = 256;

/// The browser's own style sheet, as far as it decides colours: the link colours of the three
/// states, which follow the element's colour scheme, and the elements that the `hidden`
/// attribute takes out of the rendering. A pressed link is not ActiveText: that system colour
/// stays #ff0000 in the dark scheme, where the browser presses links in -webkit-activelink.
constexpr std::string_view kUserAgentSheet = R"css(
[hidden]:not([hidden="until-found" i]) { display: none }
a:link { color: LinkText }
a:visited { color: VisitedText }
a:any-link:active { color: -webkit-activelink }
a:any-link { text-decoration: underline }
h1 { font-size: 2em; font-weight: bold }
h2 { font-size: 1.5em; font-weight: bold }
h3 { font-size: 1.17em; font-weight: bold }
h4 { font-weight: bold }
h5 { font-size: 0.83em; font-weight: bold }
h6 { font-size: 0.67em; font-weight: bold }
b, strong { font-weight: bolder }
th { font-weight: bold }
small, sub, sup { font-size: smaller }
big { font-size: larger }
mark { background-color: Mark; color: MarkText }
code, kbd, samp, pre, tt, xmp, listing, plaintext { font-family: monospace }
button { background-color: ButtonFace; color: ButtonText; font-size: 13.3333px }
dialog:not([open]) { display: none }
)css";

/// What a quick look at a style rule's block tells, before the block and the selector are parsed.
struct BlockScan {
    bool mayDeclareRelevant = false;  // a name that starts a declaration is one the reading needs
    bool mayHoldNestedRules = false;  // a {} block or an at-rule among the declarations
};

BlockScan ScanBlock(const ComponentValues& block) {
    BlockScan scan;
    bool atStart = true;
    for (const ComponentValue& value : block) {
        if (value.is(TokenType::Whitespace)) continue;
        const bool curly =
            value.kind == ComponentValue::Kind::Block && value.token.type == TokenType::LeftCurly;
        if (atStart && value.is(TokenType::Ident) && IsRelevantName(value.token.value)) {
            scan.mayDeclareRelevant = true;
        }
        scan.mayHoldNestedRules =
            scan.mayHoldNestedRules || curly || value.is(TokenType::AtKeyword);
        atStart = value.is(TokenType::Semicolon) || curly;
    }
    return scan;
}

/// A nested rule's selector as the browser reads it: "&" stands for the parent's selectors, as
/// :is() of them, and a selector without "&" is relative to the parent, as if it began "& "
/// (CSS Nesting 1 § 3.1 Syntax, § 4 Nesting Selector). None where an item of the list is empty:
/// that makes the whole list invalid, and the rule is dropped.
std::optional<ComponentValues> DesugarNestedSelector(std::span<const ComponentValue> nested,
                                                     std::span<const ComponentValue> parent) {
    return AnchorSelector(nested, NestingAnchor(parent), false);
}

/// At-rules the browser knows besides @charset, @import and @layer: one of them ends the place
/// where @import may stand, an unknown one is dropped and does not.
bool IsKnownAtRule(std::string_view name) {
    static constexpr std::array<std::string_view, 17> kNames{"media",
                                                             "supports",
                                                             "font-face",
                                                             "keyframes",
                                                             "-webkit-keyframes",
                                                             "page",
                                                             "container",
                                                             "scope",
                                                             "property",
                                                             "counter-style",
                                                             "font-feature-values",
                                                             "font-palette-values",
                                                             "namespace",
                                                             "starting-style",
                                                             "view-transition",
                                                             "position-try",
                                                             "function"};
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view known) {
        return EqualsIgnoringAsciiCase(name, known);
    });
}

/// The browser's link rules again with the colours of BODY's link attributes, or an empty sheet.
StyleSheet LinkAttributeSheet(const CascadeInput& input) {
    std::string css;
    const auto add = [&css](std::string_view selector, std::optional<std::uint32_t> color) {
        if (!color) return;
        css.append(selector).append(" { color: ").append(HexColorText(*color)).append(" }\n");
    };
    add("a:link", input.linkAttribute);
    add("a:visited", input.vlinkAttribute);
    add("a:any-link:active", input.alinkAttribute);
    return ParseStyleSheet(std::move(css));
}

const StyleSheet& UserAgentSheet() {
    // One per thread: the sheet keeps what the cascade made of it.
    thread_local const StyleSheet sheet = ParseStyleSheet(std::string(kUserAgentSheet));
    return sheet;
}

}  // namespace

const std::vector<CascadeDeclaration>& ParsedRule::Relevant(bool quirks) {
    if (!parsedDeclarations) {
        parsedDeclarations = true;
        declarations = ParseDeclarationList(*block);
        relevant = ClassifyAll(declarations, quirks, &colorTooDeep);
    }
    return relevant;
}

std::vector<std::int32_t> LayerTree::Ranks() const {
    std::vector<std::int32_t> ranks(nodes_.size());
    std::int32_t next = 0;
    // An explicit stack: names like a.b.c... may nest deeply.
    std::vector<std::pair<std::uint32_t, std::size_t>> stack{{kRoot, 0}};
    while (!stack.empty()) {
        auto& [node, child] = stack.back();
        if (child < nodes_[node].children.size()) {
            const std::uint32_t nextNode = nodes_[node].children[child++];
            stack.emplace_back(nextNode, 0);
        } else {
            ranks[node] = next++;
            stack.pop_back();
        }
    }
    return ranks;
}

// CSS Cascade 5 § 6.4 Cascade Layers
std::optional<std::vector<std::string_view>> ParseLayerName(std::span<const ComponentValue> value) {
    ComponentCursor cursor(value);
    cursor.skipWhitespace();
    std::vector<std::string_view> parts;
    for (;;) {
        const ComponentValue& part = cursor.lookAhead();
        if (!part.is(TokenType::Ident)) return std::nullopt;
        parts.push_back(part.token.value);
        cursor.advance();
        if (!cursor.lookAhead().isDelim('.')) break;
        cursor.advance();
    }
    if (!cursor.atEnd()) return std::nullopt;
    return parts;
}

/// What the cascade made of one sheet's rules, in standards or in quirks mode, kept with the
/// sheet (StyleSheet::cascadeRules) for every cascade that reads it.
struct SheetRules {
    std::unordered_map<const ComponentValues*, ParsedRule> parsed;  // by the rule's block
    std::unordered_map<const Rule*, std::vector<Rule>> nested;
    std::unordered_map<const ComponentValues*, BlockContents> contents;
    /// Nested rules' selectors with "&" replaced, by prelude; none where the list is invalid.
    std::unordered_map<const ComponentValues*, std::optional<ComponentValues>> desugared;
    /// @scope preludes, by prelude; none where the prelude is invalid.
    std::unordered_map<const ComponentValues*, std::optional<ScopePrelude>> scopes;
    /// Runs of declarations of rules with nested rules, by block and first declaration.
    std::map<std::pair<const ComponentValues*, std::size_t>, ParsedRule> runs;
};

/// Walks the sheets in cascade order and lists their style rules that set something the reading
/// needs, each with its origin and layer, following @import, @media, @supports and @layer.
class SheetWalker {
  public:
    SheetWalker(const CascadeInput& input, PageNotes& notes) : input_(input), notes_(notes) {
        hooks_.declaration = [this](std::string_view property,
                                    std::span<const ComponentValue> value) {
            if (!IsRelevantName(property)) return true;
            return Classify(property, TrimWhitespace(value), false, input_.quirks).has_value();
        };
        hooks_.selector = SupportsSelector;
    }

    void Walk(const StyleSheet& sheet, CascadeOrigin origin, ColorOrigin source,
              std::string_view name = {}, std::uint32_t ownerSheet = kNoOwnerSheet) {
        importChain_.assign(1, &sheet);
        WalkRules(sheet.rules, sheet, {origin, source, LayerTree::kRoot, &sheet, name, ownerSheet},
                  true);
    }

    std::vector<RuleEntry> entries;
    std::vector<ScopeEntry> scopes;
    LayerTree layers;
    PropertyRegistry registry;
    /// An @import was followed: the walk read more than the sheets it was given.
    bool followedImport = false;

  private:
    struct Context {
        CascadeOrigin origin;
        ColorOrigin source;
        std::uint32_t layer;
        const StyleSheet* sheet = nullptr;
        std::string_view sheetName;
        std::uint32_t ownerSheet = kNoOwnerSheet;
        std::uint32_t scope = kNoScope;
        std::size_t scopeDepth = 0;
    };

    void WalkRules(const std::vector<Rule>& rules, const StyleSheet& sheet, const Context& context,
                   bool topLevel) {
        SheetRules* const outer = current_;
        std::shared_ptr<SheetRules>& kept = sheet.cascadeRules[input_.quirks ? 1 : 0];
        if (kept == nullptr) kept = std::make_shared<SheetRules>();
        current_ = kept.get();
        WalkSheetRules(rules, sheet, context, topLevel);
        current_ = outer;
    }

    void WalkSheetRules(const std::vector<Rule>& rules, const StyleSheet& sheet,
                        const Context& context, bool topLevel) {
        bool importsAllowed = topLevel;
        for (const Rule& rule : rules) {
            if (rule.kind == Rule::Kind::Qualified) {
                ParsedRule& parsed = Parsed(rule, importsAllowed);
                if (parsed.selectors) importsAllowed = false;
                AddStyleRule(parsed, context);
                continue;
            }
            if (EqualsIgnoringAsciiCase(rule.name, "charset")) continue;
            if (EqualsIgnoringAsciiCase(rule.name, "import")) {
                if (importsAllowed) Import(rule, sheet, context);
                continue;
            }
            if (EqualsIgnoringAsciiCase(rule.name, "layer")) {
                importsAllowed = importsAllowed && !rule.hasBlock;
                const std::optional<std::uint32_t> layer = LayerOf(rule, context.layer);
                if (!layer) continue;
                Context inner = context;
                inner.layer = *layer;
                WalkRules(Nested(rule), sheet, inner, false);
                continue;
            }
            if (IsKnownAtRule(rule.name)) importsAllowed = false;
            if (!rule.hasBlock) continue;
            if (EqualsIgnoringAsciiCase(rule.name, "media")) {
                if (MatchMediaQueryList(rule.prelude, input_.preference))
                    WalkRules(Nested(rule), sheet, context, false);
            } else if (EqualsIgnoringAsciiCase(rule.name, "supports")) {
                if (MatchSupportsCondition(rule.prelude, hooks_)) {
                    WalkRules(Nested(rule), sheet, context, false);
                }
            } else if (EqualsIgnoringAsciiCase(rule.name, "property")) {
                registry.Register(rule, context.layer);
            } else if (EqualsIgnoringAsciiCase(rule.name, "scope")) {
                AddScope(rule, context, {});
            }
            // @container, @font-face, @keyframes, @page, @namespace and the rest set
            // nothing that the reading follows.
        }
    }

    /// The rule, its selector parsed once however often the sheet is walked: for a rule that may
    /// set something the reading needs, or when `needSelector` asks whether the rule is valid.
    ParsedRule& Parsed(const Rule& rule, bool needSelector) {
        return Parsed(rule.prelude, rule.block, needSelector);
    }

    ParsedRule& Parsed(std::span<const ComponentValue> prelude, const ComponentValues& block,
                       bool needSelector) {
        ParsedRule& parsed = current_->parsed[&block];
        if (!parsed.looked) {
            parsed.looked = true;
            parsed.prelude = prelude;
            parsed.block = &block;
            const BlockScan scan = ScanBlock(block);
            parsed.mayBeRelevant = scan.mayDeclareRelevant;
            parsed.hasNestedRules = scan.mayHoldNestedRules;
        }
        if (!parsed.parsedSelector &&
            (needSelector || parsed.mayBeRelevant || parsed.hasNestedRules)) {
            parsed.parsedSelector = true;
            parsed.selectors = ParseSelectorList(parsed.prelude, &parsed.selectorTooDeep);
        }
        // Every reading that meets the rule says so, not only the one that parsed it.
        if (parsed.selectorTooDeep) notes_.Add(NoteKind::SelectorTooDeep);
        return parsed;
    }

    /// A style rule with the rules nested in it, in the order written: its declarations before
    /// the first nested rule, that rule, the declarations after it, and so on.
    void AddStyleRule(ParsedRule& parsed, const Context& context) {
        if (!parsed.selectors) return;
        if (!parsed.hasNestedRules) {
            if (parsed.mayBeRelevant) {
                entries.push_back({&parsed, context.origin, context.source, context.layer,
                                   context.sheet, context.sheetName, context.scope});
            }
            return;
        }
        const BlockContents& contents = Contents(*parsed.block);
        std::size_t written = 0;
        for (const BlockContents::NestedRule& nested : contents.rules) {
            AddDeclarations(parsed, contents, written, nested.declarationsBefore, context);
            written = nested.declarationsBefore;
            const Rule& rule = nested.rule;
            if (rule.kind == Rule::Kind::Qualified) {
                auto [it, added] = current_->desugared.try_emplace(&rule.prelude);
                if (added) {
                    it->second = parsed.scopeBody
                                     ? ScopedSelector(rule.prelude)
                                     : DesugarNestedSelector(rule.prelude, parsed.prelude);
                }
                if (!it->second) continue;
                ParsedRule& nestedRule = Parsed(*it->second, rule.block, false);
                nestedRule.written = rule.prelude;
                AddStyleRule(nestedRule, context);
                continue;
            }
            if (EqualsIgnoringAsciiCase(rule.name, "scope")) {
                // Its start selector is relative to the parent style rule's.
                AddScope(rule, context,
                         parsed.scopeBody ? std::span<const ComponentValue>() : parsed.prelude);
                continue;
            }
            // A nested group rule: its declarations belong to the parent's selectors.
            Context inner = context;
            if (EqualsIgnoringAsciiCase(rule.name, "layer")) {
                const std::optional<std::uint32_t> layer = LayerOf(rule, context.layer);
                if (!layer) continue;
                inner.layer = *layer;
            } else if (!rule.hasBlock ||
                       !(EqualsIgnoringAsciiCase(rule.name, "media")
                             ? MatchMediaQueryList(rule.prelude, input_.preference)
                             : EqualsIgnoringAsciiCase(rule.name, "supports") &&
                                   MatchSupportsCondition(rule.prelude, hooks_))) {
                continue;
            }
            ParsedRule& group = Parsed(parsed.prelude, rule.block, false);
            group.scopeBody = parsed.scopeBody;
            AddStyleRule(group, inner);
        }
        AddDeclarations(parsed, contents, written, contents.declarations.size(), context);
    }

    /// A @scope rule: its prelude read once per sheet, its block's declarations as a rule on the
    /// scoping root and its rules scoped. `parent` is the selector of the style rule it is
    /// nested in, if any.
    void AddScope(const Rule& rule, const Context& context,
                  std::span<const ComponentValue> parent) {
        if (!rule.hasBlock || context.scopeDepth >= kMaxScopeNesting) return;
        auto [it, added] = current_->scopes.try_emplace(&rule.prelude);
        if (added) {
            it->second = ParseScopePrelude(rule.prelude, parent, context.scope != kNoScope);
        }
        if (!it->second) return;
        Context inner = context;
        inner.scope = static_cast<std::uint32_t>(scopes.size());
        ++inner.scopeDepth;
        scopes.push_back({&*it->second, nullptr, context.scope, context.ownerSheet});
        ParsedRule& body = Parsed(ScopeRootSelector(), rule.block, false);
        body.scopeBody = true;
        AddStyleRule(body, inner);
    }

    /// A run of a style rule's declarations between its nested rules, as a rule of its own.
    void AddDeclarations(const ParsedRule& parent, const BlockContents& contents, std::size_t first,
                         std::size_t last, const Context& context) {
        if (first >= last) return;
        ParsedRule& run = current_->runs[{parent.block, first}];
        if (!run.looked) {
            run.looked = run.parsedSelector = run.parsedDeclarations = true;
            run.prelude = parent.prelude;
            run.block = parent.block;
            run.selectors = parent.selectors;
            run.relevant = ClassifyAll(
                std::span(contents.declarations).subspan(first, last - first), input_.quirks);
        }
        if (!run.relevant.empty()) {
            entries.push_back({&run, context.origin, context.source, context.layer, context.sheet,
                               context.sheetName, context.scope});
        }
    }

    const BlockContents& Contents(const ComponentValues& block) {
        auto [it, added] = current_->contents.try_emplace(&block);
        if (added) it->second = ParseBlockContents(block);
        return it->second;
    }

    const std::vector<Rule>& Nested(const Rule& rule) {
        auto [it, inserted] = current_->nested.try_emplace(&rule);
        if (inserted) it->second = ParseRuleList(rule.block);
        return it->second;
    }

    std::uint32_t Declare(const std::vector<std::string_view>& name, std::uint32_t parent) {
        std::uint32_t layer = parent;
        for (std::string_view part : name) layer = layers.Named(layer, part);
        return layer;
    }

    /// The layer a @layer block's contents go in: a new anonymous one where it has no name, else
    /// the named one, declared; none for a statement, which only declares its names, and where
    /// the name is invalid (the block is dropped).
    std::optional<std::uint32_t> LayerOf(const Rule& rule, std::uint32_t parent) {
        if (!rule.hasBlock) {
            DeclareLayers(rule.prelude, parent);
            return std::nullopt;
        }
        if (ComponentCursor(rule.prelude).atEnd()) return layers.Anonymous(parent);
        if (const auto name = ParseLayerName(rule.prelude)) return Declare(*name, parent);
        return std::nullopt;
    }

    void DeclareLayers(std::span<const ComponentValue> prelude, std::uint32_t parent) {
        std::vector<std::vector<std::string_view>> names;
        for (const std::span<const ComponentValue> part : CommaSeparated(prelude)) {
            auto name = ParseLayerName(part);
            if (!name) return;  // an invalid statement declares nothing
            names.push_back(std::move(*name));
        }
        for (const auto& name : names) Declare(name, parent);
    }

    /// @import [ <url> | <string> ] [ layer | layer(<layer-name>) ]? [ supports(...) ]?
    /// <media-query-list>? (CSS Cascade 5, 2 Importing Style Sheets)
    void Import(const Rule& rule, const StyleSheet& sheet, const Context& context) {
        ComponentCursor prelude(rule.prelude);
        std::string_view url;
        const ComponentValue& first = prelude.next();
        if (first.is(TokenType::String) || first.is(TokenType::Url)) {
            url = first.token.value;
        } else if (first.isFunction("url")) {
            ComponentCursor argument(first.children);
            const ComponentValue& address = argument.next();
            if (!address.is(TokenType::String) || !argument.atEnd()) return;
            url = address.token.value;
        } else {
            return;
        }
        Context inner = context;
        bool layered = false;
        std::vector<std::string_view> layerName;
        if (prelude.takeIdent("layer")) {
            layered = true;
        } else if (prelude.peek().isFunction("layer")) {
            auto name = ParseLayerName(prelude.next().children);
            if (!name) return;
            layered = true;
            layerName = std::move(*name);
        }
        if (prelude.peek().isFunction("supports")) {
            if (!MatchImportSupports(prelude.next().children, hooks_)) return;
        }
        if (!MatchMediaQueryList(prelude.rest(), input_.preference)) return;
        // The layer exists even when the sheet cannot be read.
        if (layered) {
            inner.layer = layerName.empty() ? layers.Anonymous(context.layer)
                                            : Declare(layerName, context.layer);
        }
        followedImport = true;
        if (importChain_.size() >= kMaxImportDepth) {
            notes_.Add(NoteKind::ImportTooDeep, NoteAddress(url));
            return;
        }
        if (imports_ >= kMaxImports) {
            if (imports_++ == kMaxImports) notes_.Add(NoteKind::TooManyImports);
            return;
        }
        ++imports_;
        const StyleSheet* imported =
            input_.resolveImport ? input_.resolveImport(url, sheet) : nullptr;
        if (imported == nullptr) return;
        if (std::find(importChain_.begin(), importChain_.end(), imported) != importChain_.end()) {
            notes_.Add(NoteKind::ImportCycle, NoteAddress(url));
            return;
        }
        importChain_.push_back(imported);
        inner.sheet = imported;
        inner.ownerSheet = kNoOwnerSheet;  // an imported sheet has no element of its own
        inner.sheetName = url;
        WalkRules(imported->rules, *imported, inner, true);
        importChain_.pop_back();
    }

    const CascadeInput& input_;
    PageNotes& notes_;
    SupportsHooks hooks_;
    SheetRules* current_ = nullptr;  // the rules of the sheet being walked
    std::vector<const StyleSheet*> importChain_;
    int imports_ = 0;
};

struct RuleCollection::Walked {
    bool quirks = false;
    std::shared_ptr<const StyleSheet> linkAttributes;
    std::deque<std::string> names;  // the sheets' names, which the entries point into
    std::vector<RuleEntry> entries;
    std::vector<std::int32_t> ranks;
    PropertyRegistry registry;
    PageNotes notes;
    std::unique_ptr<const RuleBuckets> buckets;
    /// Without the elements that own the sheets: a reading takes the walk with its own.
    std::vector<ScopeEntry> scopes;
};

namespace {

/// What decides a walk: the sheets with their origins and names, and the reading's options.
struct WalkKey {
    struct Sheet {
        const StyleSheet* sheet;
        CascadeOrigin origin;
        ColorOrigin source;
        std::string name;
        friend bool operator==(const Sheet&, const Sheet&) = default;
    };
    bool quirks = false;
    ColorSchemePreference preference = ColorSchemePreference::Light;
    std::optional<std::uint32_t> link, vlink, alink;
    std::vector<Sheet> sheets;
    friend bool operator==(const WalkKey&, const WalkKey&) = default;
};

WalkKey KeyOf(const CascadeInput& input) {
    WalkKey key{input.quirks,         input.preference,     input.linkAttribute,
                input.vlinkAttribute, input.alinkAttribute, {}};
    key.sheets.push_back(
        {&UserAgentSheet(), CascadeOrigin::UserAgent, ColorOrigin::BrowserDefault, {}});
    for (const CascadeSheet& sheet : input.sheets) {
        if (sheet.sheet == nullptr) continue;
        const ColorOrigin source =
            sheet.origin == CascadeOrigin::UserAgent ? ColorOrigin::BrowserDefault : sheet.source;
        key.sheets.push_back({sheet.sheet, sheet.origin, source, std::string(sheet.name)});
    }
    return key;
}

/// The walks of this thread that read only the sheets they were given, kept while those sheets
/// (and so the addresses of their parsed rules) live.
class WalkCache {
  public:
    std::shared_ptr<RuleCollection::Walked> Find(const WalkKey& key) {
        std::erase_if(kept_, [](const Kept& kept) { return !Alive(kept); });
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->key != key) continue;
            std::rotate(it, it + 1, kept_.end());
            return kept_.back().walked;
        }
        return nullptr;
    }

    void Keep(WalkKey key, std::shared_ptr<RuleCollection::Walked> walked) {
        Kept kept{std::move(key), {}, std::move(walked)};
        const std::size_t mode = kept.key.quirks ? 1 : 0;
        for (const WalkKey::Sheet& sheet : kept.key.sheets) {
            kept.rules.push_back(sheet.sheet->cascadeRules[mode]);
        }
        if (kept_.size() == kMaxKept) kept_.erase(kept_.begin());
        kept_.push_back(std::move(kept));
    }

  private:
    static constexpr std::size_t kMaxKept = 4;
    struct Kept {
        WalkKey key;
        std::vector<std::weak_ptr<SheetRules>> rules;  // of key.sheets, in order
        std::shared_ptr<RuleCollection::Walked> walked;
    };

    /// Whether each sheet is still the one walked: its parsed rules are those the walk saw.
    static bool Alive(const Kept& kept) {
        const std::size_t mode = kept.key.quirks ? 1 : 0;
        for (std::size_t i = 0; i < kept.rules.size(); ++i) {
            const std::shared_ptr<SheetRules> rules = kept.rules[i].lock();
            if (rules == nullptr || rules != kept.key.sheets[i].sheet->cascadeRules[mode]) {
                return false;
            }
        }
        return true;
    }

    std::vector<Kept> kept_;  // the most recently used last
};

}  // namespace

RuleCollection::RuleCollection(const CascadeInput& input, PageNotes& notes) {
    thread_local WalkCache cache;
    WalkKey key = KeyOf(input);
    walked_ = cache.Find(key);
    if (walked_ != nullptr) {
        // A walk that serves a second reading serves more: its buckets pay for themselves.
        if (walked_->buckets == nullptr) {
            walked_->buckets = std::make_unique<const RuleBuckets>(walked_->entries, input.quirks);
        }
        notes.Add(walked_->notes);
        TakeScopes(input);
        return;
    }
    auto walked = std::make_shared<Walked>();
    walked->quirks = input.quirks;
    walked->linkAttributes = std::make_shared<const StyleSheet>(LinkAttributeSheet(input));
    SheetWalker walker(input, walked->notes);
    walker.Walk(UserAgentSheet(), CascadeOrigin::UserAgent, ColorOrigin::BrowserDefault);
    walker.Walk(*walked->linkAttributes, CascadeOrigin::UserAgent, ColorOrigin::BodyAttribute);
    for (std::size_t i = 1; i < key.sheets.size(); ++i) {
        const WalkKey::Sheet& sheet = key.sheets[i];
        walker.Walk(*sheet.sheet, sheet.origin, sheet.source,
                    walked->names.emplace_back(sheet.name), static_cast<std::uint32_t>(i));
    }
    walked->entries = std::move(walker.entries);
    walked->scopes = std::move(walker.scopes);
    walked->ranks = walker.layers.Ranks();
    walked->registry = std::move(walker.registry);
    walked->registry.Settle(walked->ranks);
    notes.Add(walked->notes);
    walked_ = std::move(walked);
    // A walk of a hostile size is not kept beyond its reading.
    constexpr std::size_t kMaxKeptRules = 200'000;
    if (!walker.followedImport && walked_->entries.size() <= kMaxKeptRules) {
        cache.Keep(std::move(key), walked_);
    }
    TakeScopes(input);
}

void RuleCollection::TakeScopes(const CascadeInput& input) {
    if (walked_->scopes.empty()) return;
    // The reading's sheets as the walk numbered them, the browser's own first.
    std::vector<const Element*> owners{nullptr};
    for (const CascadeSheet& sheet : input.sheets) {
        if (sheet.sheet != nullptr) owners.push_back(sheet.ownerParent);
    }
    scopes_ = walked_->scopes;
    for (ScopeEntry& scope : scopes_) {
        scope.ownerParent = scope.ownerSheet < owners.size() ? owners[scope.ownerSheet] : nullptr;
    }
}

RuleCollection::~RuleCollection() = default;

const std::vector<RuleEntry>& RuleCollection::rules() const { return walked_->entries; }

const std::vector<std::int32_t>& RuleCollection::layerRanks() const { return walked_->ranks; }

const PropertyRegistry& RuleCollection::registry() const { return walked_->registry; }

const RuleBuckets& RuleCollection::buckets() const {
    if (walked_->buckets == nullptr) {
        walked_->buckets = std::make_unique<const RuleBuckets>(walked_->entries, walked_->quirks);
    }
    return *walked_->buckets;
}

const RuleBuckets* RuleCollection::bucketsIfMade() const { return walked_->buckets.get(); }

}  // namespace colvane::css::detail
