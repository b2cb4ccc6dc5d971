#include "window/error_report.h"

#include "html_import/body_tag_reader.h"

namespace colvane {

QString ErrorReportText(std::exception_ptr failure) {
    return QString::fromStdString(FailureReportText(std::move(failure)));
}

}  // namespace colvane
