// A random source that hands out a fixed list of values and records the bounds it was asked for.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "scheme/random_source.h"

namespace colvane::testing {

class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<std::int32_t> values)
        : values_(values.begin(), values.end()) {}

    std::int32_t Draw(std::int32_t bound) override {
        if (values_.empty()) throw std::logic_error("no scripted value left");
        bounds.push_back(bound);
        const std::int32_t value = values_.front();
        values_.pop_front();
        return value;
    }
    [[nodiscard]] std::size_t Left() const { return values_.size(); }

    std::vector<std::int32_t> bounds;

  private:
    std::deque<std::int32_t> values_;
};

}  // namespace colvane::testing
