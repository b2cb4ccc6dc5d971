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
        case EINVAL: return "ﾌｧｲﾙではありません";
        default: return "I/O ｴﾗｰ (" + std::to_string(error) + ")";
    }
}

std::string FailureReportText(std::exception_ptr failure) {
    std::string text;
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const FileError& error) {
        text = FileErrorText(error.code().value(), error.path());
    } catch (const std::system_error& error) {
        text = FileErrorText(error.code().value(), {});
    } catch (const std::exception& error) {
        text = error.what();
    } catch (...) {
        text = "不明なエラー";
    }
    // Every byte of a multi-byte UTF-8 character sorts after ".", as the character itself does.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace colvane
