// Qt's own texts (the standard dialogs' titles and buttons, the context menus of text boxes) in
// Japanese, as the rest of the program speaks, whatever the user's locale.
#pragma once

#include <QLibraryInfo>
#include <QString>

class QCoreApplication;

namespace colvane {

/// Installs Qt's Japanese translation from the folder for the rest of the run. Returns false and
/// changes nothing when the translation is missing or unreadable: Qt then speaks English.
bool InstallQtJapanese(QCoreApplication& application,
                       const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

}  // namespace colvane
