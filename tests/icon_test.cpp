#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

namespace {

const QString kIcons = QStringLiteral(COLVANE_SOURCE_DIR "/resources/icons/");

TEST(Icon, ClassicIconIs32By32In16ColoursWithTransparency) {
    const QImage icon(kIcons + "colvane-32-16colors.png");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.format(), QImage::Format_Indexed8);
    EXPECT_LE(icon.colorCount(), 16);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);      // a transparent corner
    EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 255);  // an opaque middle
}

TEST(Icon, FreedesktopSizesAreSquareAndTransparentAtTheCorner) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(kIcons + QString("colvane-%1.png").arg(size));
        ASSERT_FALSE(icon.isNull()) << size;
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;
    }
}

}  // namespace
