// Colvane: makes the application and its one window, then runs the event loop.
#include <QApplication>
#include <QIcon>

#include "window/main_window.h"
#include "window/qt_desktop.h"
#include "window/translation.h"

int main(int argc, char* argv[]) {
    // Every place and size of the window is in device pixels.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Colvane"));
    colvane::InstallQtJapanese(application);
    QApplication::setDesktopFileName(QStringLiteral("com.example.tessarin.colvane"));
    // The window manager gets every size as pixels at the first show; the desktop's menus take
    // the large sizes from the icon theme.
    QIcon icon;
    for (int size : {16, 32, 48}) {
        icon.addFile(QStringLiteral(":/icons/colvane-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    colvane::QtDesktop desktop;
    colvane::TForm1 form(desktop);
    form.show();
    return QApplication::exec();
}
