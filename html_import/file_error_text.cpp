#include <cerrno>
#include <string>
#include <system_error>

#include "html_import/body_tag_reader.h"

namespace colvane {
namespace {

bool FolderExists(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder.empty() ? "." : folder, error);
}

}  // namespace

std::string FileErrorText(int error, const std::filesystem::path& path) {
    switch (error) {
        case ENOENT:
            if (!path.has_filename() || !FolderExists(path.parent_path())) {
                return "不正なﾌｧｲﾙ名です";
            }
            return "ﾌｧｲﾙが見つかりません";
        case ENOTDIR:
        case ENAMETOOLONG: return "不正なﾌｧｲﾙ名です";
        case EMFILE:
        case ENFILE: return "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます";
        case EACCES:
        case EPERM:
        case EISDIR: return "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
        default: return "I/O ｴﾗｰ (" + std::to_string(error) + ")";
    }
}

}  // namespace colvane
