// Reading the checker's JSON Lines back in tests: each line parsed, the keys of an object in their
// order.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace colvane::testing {

using Json = nlohmann::ordered_json;

/// The keys of the object in the order it holds them.
inline std::vector<std::string> KeysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

/// Each line of the text (each ending in a line feed) parsed.
inline std::vector<Json> JsonLines(const std::string& text) {
    std::vector<Json> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(Json::parse(text.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

}  // namespace colvane::testing
