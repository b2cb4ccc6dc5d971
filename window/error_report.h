// The text of the error report that the window shows for a command that failed.
#pragma once

#include <QString>
#include <exception>

namespace colvane {

/// The failure's message (for a file: the message of FileErrorText), with a full stop appended
/// when its last character sorts after ".".
[[nodiscard]] QString ErrorReportText(std::exception_ptr failure);

}  // namespace colvane
