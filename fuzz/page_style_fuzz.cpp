// Feeds arbitrary bytes to the page reading, as an HTML page or as a style sheet (the first byte
// decides), and checks what must hold for any input: no crash, no hang, and five colours that
// are real 24-bit colours. Linked sheets are looked up in an empty folder, so nothing but the
// input is read.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "page_style/page_colors.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

const std::filesystem::path& EmptyFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() / "colvane_fuzz_empty";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool styleSheet = (data[0] & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const colvane::PageColors page = colvane::ReadPageColorsFrom(bytes, EmptyFolder(), styleSheet);
    for (colvane::HexColor color : page.colors) Check(color >= 0 && color <= 0xFFFFFF);
    return 0;
}
