// The yardsticks for start-up: the smallest Qt Widgets program that shows a window, and with
// --text the same window showing one line of Japanese text (what any window with text pays for
// the font system).
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(698, 482);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* label = new QLabel(QStringLiteral("テキストの色"), &window);
        label->move(8, 8);
    }
    window.show();
    return QApplication::exec();
}
