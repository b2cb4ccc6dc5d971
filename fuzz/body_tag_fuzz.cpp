// Feeds arbitrary bytes to the BODY tag search and the colour reading, and checks what must hold
// for any page: a tag text starts as a BODY tag and is at most 160 bytes, and after reading it
// every role keeps its colour or takes one of the tag's own "#RRGGBB" values.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "html_import/body_tag_reader.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace colvane;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> tag = FindBodyTagIn(bytes);
    if (!tag) return 0;
    Check(tag->size() <= kMaxTagLength);
    Check(tag->starts_with("<BODY") || tag->starts_with("< BODY"));

    std::set<HexColor> values;
    for (std::size_t at = tag->find('#'); at != std::string::npos; at = tag->find('#', at + 1)) {
        const HexColor value = HexToColor(std::string_view(*tag).substr(at + 1));
        if (value != kInvalidHex) values.insert(value);
    }

    ColorScheme scheme;
    ClampColors(scheme);
    const ColorScheme before = scheme;
    ApplyBodyTag(scheme, *tag);
    ClampColors(scheme);
    for (std::int32_t component : scheme.Components) Check(component >= 0 && component <= 255);
    for (ColorRole role : kRoles) {
        const PackedColor color = scheme.Composite(role);
        Check(color == before.Composite(role) ||
              values.count(static_cast<HexColor>(SwapRedBlue(color))) == 1);
    }
    return 0;
}
