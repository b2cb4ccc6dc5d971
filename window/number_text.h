// How the text of a number box is taken as a number.
#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

namespace colvane {

/// Leading blanks (U+0020), then an optional sign and decimal digits within the 32-bit range, or
/// "$" and hexadecimal digits (at most eight significant) read as a 32-bit two's-complement value.
/// Nothing may follow. Anything else, the empty text included, is no number.
[[nodiscard]] std::optional<std::int32_t> ParseNumberText(QStringView text);

}  // namespace colvane
