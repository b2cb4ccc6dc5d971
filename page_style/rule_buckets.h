// Rule buckets: the rules of a reading kept by the id, class, local name or attribute name of
// their selectors' rightmost compound (and one bucket for the rest), so that an element is
// matched only against the rules that may match it, as browsers do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "page_style/rule_collection.h"

namespace colvane::css::detail {

class RuleBuckets {
  public:
    /// Buckets `rules` (a reading's rules in cascade order); `quirks` folds ids and classes.
    RuleBuckets(const std::vector<RuleEntry>& rules, bool quirks);

    /// The rules that may match `element`, by their index in the reading, ascending, into `out`.
    void Candidates(const Element& element, std::vector<std::uint32_t>& out) const;

  private:
    bool quirks_;
    std::vector<std::uint32_t> universal_;
    std::array<std::unordered_map<std::string, std::vector<std::uint32_t>>, 4> named_;
    mutable std::string key_;
};

}  // namespace colvane::css::detail
