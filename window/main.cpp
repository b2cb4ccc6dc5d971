// Colvane: makes the application and its one window, then runs the event loop.
#include <QApplication>

#include "window/main_window.h"
#include "window/qt_desktop.h"

int main(int argc, char* argv[]) {
    // Every place and size of the window is in device pixels.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Colvane"));
    colvane::QtDesktop desktop;
    colvane::TForm1 form(desktop);
    form.show();
    return QApplication::exec();
}
