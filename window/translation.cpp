#include "window/translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace colvane {

bool InstallQtJapanese(QCoreApplication& application, const QString& folder) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_ja"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace colvane
