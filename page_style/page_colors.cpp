#include "page_style/page_colors.h"

// Placeholder until the page reading lands: every page reads as the browser's defaults.
namespace colvane {

struct StyleSheetCache::Impl {};
StyleSheetCache::StyleSheetCache() : impl_(std::make_unique<Impl>()) {}
StyleSheetCache::~StyleSheetCache() = default;

PageColors ReadPageColors(const std::filesystem::path&, StyleSheetCache*) { return {}; }

PageColors ReadPageColorsFrom(std::string_view, const std::filesystem::path&, bool,
                              StyleSheetCache*) {
    return {};
}

}  // namespace colvane
