// Draws Colvane's icon: a page in the default background colour holding four bars in the text
// and link colours, five swatches in all. Writes the freedesktop sizes as PNG, the 32 x 32
// sixteen-colour icon with transparency, and the SVG of the same design.
//   icon_maker OUTPUT_FOLDER
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <array>
#include <cstdio>

namespace {

struct Bar {
    int top;
    QRgb color;
};
constexpr QRgb kPage = 0xFFC0D4C0;
constexpr QRgb kOutline = 0xFF404040;
constexpr std::array<Bar, 4> kBars{{
    {6, 0xFF000000},   // text
    {12, 0xFF0000FF},  // link
    {18, 0xFFC000E0},  // visited link
    {24, 0xFFFF0000},  // active link
}};
// All in a 32-unit square.
constexpr int kPageInset = 1;
constexpr int kPageRadius = 4;
constexpr int kBarLeft = 6;
constexpr int kBarWidth = 20;
constexpr int kBarHeight = 3;

QImage Draw(int size, bool smooth) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(QPen(QColor::fromRgba(kOutline), 1.0));
    painter.setBrush(QColor::fromRgba(kPage));
    painter.drawRoundedRect(QRectF(kPageInset + 0.5, kPageInset + 0.5, 30 - 2 * kPageInset + 1,
                                   30 - 2 * kPageInset + 1),
                            kPageRadius, kPageRadius);
    painter.setPen(Qt::NoPen);
    for (const Bar& bar : kBars) {
        painter.setBrush(QColor::fromRgba(bar.color));
        painter.drawRect(QRectF(kBarLeft, bar.top, kBarWidth, kBarHeight));
    }
    return image;
}

QString Svg() {
    QString svg;
    QTextStream out(&svg);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
           "viewBox=\"0 0 32 32\">\n";
    out << QString(
               "  <rect x=\"%1\" y=\"%1\" width=\"%2\" height=\"%2\" rx=\"%3\" fill=\"#c0d4c0\" "
               "stroke=\"#404040\" stroke-width=\"1\"/>\n")
               .arg(kPageInset + 0.5)
               .arg(30 - 2 * kPageInset + 1)
               .arg(kPageRadius);
    for (const Bar& bar : kBars) {
        out << QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                   .arg(kBarLeft)
                   .arg(bar.top)
                   .arg(kBarWidth)
                   .arg(kBarHeight)
                   .arg(QColor::fromRgba(bar.color).name());
    }
    out << "</svg>\n";
    return svg;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_maker OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        if (!Draw(size, true).save(folder.filePath(QString("colvane-%1.png").arg(size)))) return 1;
    }
    // The classic icon: 32 x 32, at most 16 colours, one of them transparent.
    const QImage crisp = Draw(32, false);
    QList<QRgb> table{0x00000000};
    for (int y = 0; y < crisp.height(); ++y) {
        for (int x = 0; x < crisp.width(); ++x) {
            const QRgb pixel = qAlpha(crisp.pixel(x, y)) == 0 ? 0x00000000 : crisp.pixel(x, y);
            if (!table.contains(pixel)) table.push_back(pixel);
        }
    }
    if (table.size() > 16) {
        std::fprintf(stderr, "the 32 x 32 icon has %lld colours\n",
                     static_cast<long long>(table.size()));
        return 1;
    }
    if (!crisp.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither)
             .save(folder.filePath("colvane-32-16colors.png"))) {
        return 1;
    }
    QFile svg(folder.filePath("colvane.svg"));
    if (!svg.open(QIODevice::WriteOnly)) return 1;
    svg.write(Svg().toUtf8());
    return 0;
}
