/*
 * Sorts a reading's rules into buckets by a key taken from each selector's rightmost compound, so
 * that matching an element need only look at a few of them. The constructor gets each rule's keys
 * through KeysOf and files the rule's index either under universal_ or in named_, by key kind and
 * name. Candidates looks up the element's local name, attribute names, id and classes in those
 * maps, folding case as the keys were folded. It then returns the union of the buckets it found,
 * in ascending order.
 */
#include "page_style/rule_buckets.h"

#include <algorithm>

#include "page_style/ascii.h"
#include "page_style/selector_storage.h"

namespace colvane::css::detail {
namespace {

/// The bucket of one complex selector: its rightmost compound's id, else a class, else its
/// local name, else an attribute name; universal where it has none of them.
BucketKey KeyOf(const SelectorList::Impl& list, const ComplexSelector& complex, bool quirks) {
    const CompoundSelector& compound =
        list.compounds[complex.compounds.first + complex.compounds.count - 1];
    BucketKey best;
    const auto rank = [](BucketKey::Kind kind) { return static_cast<int>(kind); };
    for (std::uint32_t i = 0; i < compound.simples.count; ++i) {
        const SimpleSelector& simple = list.simples[compound.simples.first + i];
        BucketKey::Kind kind = BucketKey::Kind::Universal;
        switch (simple.kind) {
            case SimpleKind::Id: kind = BucketKey::Kind::Id; break;
            case SimpleKind::Class: kind = BucketKey::Kind::Class; break;
            case SimpleKind::Type: kind = BucketKey::Kind::Type; break;
            case SimpleKind::Attribute: kind = BucketKey::Kind::Attribute; break;
            default: continue;
        }
        // A simple selector replaces the best key only when its kind has a lower enum value, so of
        // two selectors of one kind the first one is kept.
        if (rank(kind) >= rank(best.kind)) continue;
        best.kind = kind;
        best.name = std::string(list.str(simple.name));
        // Type and attribute names are always lowercased; in quirks mode ids and classes are
        // lowercased too.
        const bool caseless =
            kind == BucketKey::Kind::Type || kind == BucketKey::Kind::Attribute || quirks;
        if (caseless) best.name = AsciiLower(best.name);
    }
    return best;
}

const std::vector<BucketKey>& KeysOf(ParsedRule& rule, bool quirks) {
    // The keys are worked out once and kept on the rule for every later bucketing.
    if (!rule.keys) {
        std::vector<BucketKey> keys;
        const SelectorList::Impl& list = rule.selectors->impl();
        for (std::uint32_t i = 0; i < list.top.count; ++i) {
            const ComplexSelector& complex = list.complexes[list.top.first + i];
            // A selector that never matches gives no key, so a rule made only of such selectors is
            // never a candidate.
            if (complex.neverMatches) continue;
            keys.push_back(KeyOf(list, complex, quirks));
        }
        rule.keys = std::move(keys);
    }
    return *rule.keys;
}

}  // namespace

RuleBuckets::RuleBuckets(const std::vector<RuleEntry>& rules, bool quirks) : quirks_(quirks) {
    for (std::uint32_t index = 0; index < rules.size(); ++index) {
        for (const BucketKey& key : KeysOf(*rules[index].rule, quirks)) {
            std::vector<std::uint32_t>& bucket =
                key.kind == BucketKey::Kind::Universal
                    ? universal_
                    : named_[static_cast<std::size_t>(key.kind)][key.name];
            // A list of selectors in one bucket puts the rule there once.
            if (bucket.empty() || bucket.back() != index) bucket.push_back(index);
        }
    }
}

void RuleBuckets::Candidates(const Element& element, std::vector<std::uint32_t>& out) const {
    // The universal bucket belongs to every element, and any earlier contents of out are replaced.
    out.assign(universal_.begin(), universal_.end());
    const auto add = [&](BucketKey::Kind kind, std::string_view name) {
        const auto& map = named_[static_cast<std::size_t>(kind)];
        if (map.empty()) return;
        // One buffer is reused across lookups so that each lookup does not build a new string.
        key_.assign(name);
        if (quirks_ && kind != BucketKey::Kind::Type) key_ = AsciiLower(key_);
        const auto found = map.find(key_);
        if (found != map.end()) out.insert(out.end(), found->second.begin(), found->second.end());
    };
    add(BucketKey::Kind::Type, element.localName);
    for (const Attribute& attribute : element.attributes) {
        add(BucketKey::Kind::Attribute, attribute.name);
        if (attribute.name == "id") add(BucketKey::Kind::Id, attribute.value);
        if (attribute.name == "class") {
            for (std::string_view name : SplitAsciiWhitespace(attribute.value)) {
                add(BucketKey::Kind::Class, name);
            }
        }
    }
    // Each bucket is ascending, but their concatenation is not, and a rule found by both id and
    // class appears twice. For example, universal [2] plus class [0,2] gives [2,0,2], which
    // becomes [0,2].
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace colvane::css::detail
