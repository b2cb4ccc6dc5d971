#include "scheme/random_source.h"

#include <chrono>

namespace colvane {
namespace {

std::uint32_t MillisecondsOfDay() {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(now).count() % 86'400'000);
}

}  // namespace

ClockRandomSource::ClockRandomSource() : engine_(MillisecondsOfDay()) {}

std::int32_t ClockRandomSource::Draw(std::int32_t bound) {
    std::uniform_int_distribution<std::int32_t> distribution(0, bound - 1);
    return distribution(engine_);
}

}  // namespace colvane
