#include "window/error_report.h"

#include <system_error>

#include "html_import/body_tag_reader.h"

namespace colvane {
namespace {

QString FailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const FileError& error) {
        return QString::fromStdString(FileErrorText(error.code().value(), error.path()));
    } catch (const std::system_error& error) {
        return QString::fromStdString(FileErrorText(error.code().value(), {}));
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("不明なエラー");
    }
}

}  // namespace

QString ErrorReportText(std::exception_ptr failure) {
    QString text = FailureText(std::move(failure));
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
    return text;
}

}  // namespace colvane
