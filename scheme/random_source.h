// The program's one source of random numbers, behind an interface so that tests can script draws.
#pragma once

#include <cstdint>
#include <random>

namespace colvane {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    /// A uniformly distributed integer from 0 to bound - 1; bound is at least 1.
    [[nodiscard]] virtual std::int32_t Draw(std::int32_t bound) = 0;
};

/// A Mersenne Twister seeded once, by default from the time of day in milliseconds.
class ClockRandomSource final : public RandomSource {
  public:
    ClockRandomSource();
    explicit ClockRandomSource(std::uint32_t seed) : engine_(seed) {}
    [[nodiscard]] std::int32_t Draw(std::int32_t bound) override;

  private:
    std::mt19937 engine_;
};

}  // namespace colvane
