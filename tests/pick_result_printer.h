// How GoogleTest prints a pick's result in a failure message.
#pragma once

#include <ostream>

#include "window/screen_picker.h"

namespace colvane {

inline void PrintTo(const PickResult& result, std::ostream* out) {
    static const char* const kOutcomes[] = {"picked", "cancelled", "failed"};
    *out << kOutcomes[static_cast<int>(result.outcome)];
    if (result.color.isValid()) *out << ' ' << result.color.name().toStdString();
    if (!result.message.isEmpty()) *out << ' ' << result.message.toStdString();
}

}  // namespace colvane
