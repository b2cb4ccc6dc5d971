#include <QRect>

#include "scheme/body_tag_writer.h"
#include "tests/window_fixture.h"
#include "window/contrast_panel.h"

namespace colvane::testing {
namespace {

struct RowText {
    const char* row;
    const char* ratio;
    const char* verdict;
};

class ContrastPanelTest : public WindowTest {
  protected:
    void ExpectRows(const std::vector<RowText>& rows) {
        for (const RowText& r : rows) {
            EXPECT_EQ(Find<ContrastRow>(r.row)->ratioText(), r.ratio) << r.row;
            EXPECT_EQ(Find<ContrastRow>(r.row)->verdictText(), QString::fromUtf8(r.verdict))
                << r.row;
        }
    }
    bool Marked(const char* row) { return Find<ContrastRow>(row)->resultColor() != Qt::black; }
};

TEST_F(ContrastPanelTest, DefaultSchemeRows) {
    // Ratios are cut to two decimals, never rounded up: 13.4198 reads 13.41, 3.1081 reads 3.10.
    ExpectRows({{"ctText", "13.41", "AAA"},
                {"ctLink", "5.49", "AA"},
                {"ctVlink", "3.10", "大きな文字"},
                {"ctAlink", "3.10", "大きな文字"},
                {"ctLinkText", "2.44", "不適合"},
                {"ctVlinkText", "4.31", "適合"},
                {"ctAlinkText", "4.31", "適合"}});
    EXPECT_FALSE(Marked("ctText"));
    EXPECT_FALSE(Marked("ctVlink"));
    EXPECT_TRUE(Marked("ctLinkText"));
    EXPECT_FALSE(Marked("ctAlinkText"));
}

TEST_F(ContrastPanelTest, FollowsEveryChangeOfTheScheme) {
    for (const char* box : {"bgRf", "bgGf", "bgBf"}) Box(box)->setText("255");
    Box("liRf")->setText("$77");  // Link becomes #7700ff
    Box("vlRf")->setText("0");
    Box("vlBf")->setText("$77");
    ExpectRows({{"ctText", "21.00", "AAA"},
                {"ctLink", "6.50", "AA"},
                {"ctVlink", "16.58", "AAA"},
                {"ctAlink", "4.86", "AA"}});
    for (const char* box : {"alRf", "alGf", "alBf"}) Box(box)->setText("250");
    ExpectRows({{"ctAlink", "1.04", "不適合"}});
    EXPECT_TRUE(Marked("ctAlink"));

    Item("C2")->trigger();  // inverted: white text on black, Alink #050505
    ExpectRows({{"ctText", "21.00", "AAA"}, {"ctAlink", "1.03", "不適合"}});
}

TEST_F(ContrastPanelTest, LinkAgainstTextNeedsThreeToOne) {
    Box("txRf")->setText("255");                     // red text #ff0000 against blue links
    ExpectRows({{"ctLinkText", "2.14", "不適合"}});  // 2.1489
    Box("txRf")->setText("0");
    Box("txGf")->setText("255");  // green text #00ff00
    ExpectRows({{"ctLinkText", "6.26", "適合"}});
    EXPECT_FALSE(Marked("ctLinkText"));
}

TEST_F(ContrastPanelTest, ViewItemShowsAndHidesThePanel) {
    QWidget* panel = Find("ContrastPanel");
    EXPECT_TRUE(panel->isVisibleTo(form.get()));
    Item("VContrastMenu")->trigger();
    EXPECT_FALSE(panel->isVisibleTo(form.get()));
    EXPECT_TRUE(Find("TextP")->isVisibleTo(form.get()));
    Item("VContrastMenu")->trigger();
    EXPECT_TRUE(panel->isVisibleTo(form.get()));
}

TEST_F(ContrastPanelTest, PanelLeavesTheButtonsClear) {
    const QRect panel = Find("ContrastPanel")->geometry();
    for (const char* name : {"randB", "btMem", "btRecall", "TagF"}) {
        EXPECT_FALSE(panel.intersects(Find(name)->geometry())) << name;
    }
    EXPECT_LE(panel.width(), 206);
    EXPECT_LE(panel.height(), 152);
    // Every row stands inside the panel, below its caption and clear of the next row.
    const QList<ContrastRow*> rows = Find("ContrastPanel")->findChildren<ContrastRow*>();
    EXPECT_EQ(rows.size(), 7);
    int previousBottom = 14;  // the caption's band
    for (ContrastRow* row : rows) {
        EXPECT_TRUE(QRect(QPoint(), panel.size()).contains(row->geometry()))
            << row->objectName().toStdString();
        EXPECT_GT(row->y(), previousBottom) << row->objectName().toStdString();
        EXPECT_GE(row->height(), row->fontMetrics().height());
        previousBottom = row->geometry().bottom();
    }
}

TEST_F(ContrastPanelTest, CopyAsCss) {
    // The light scheme's rules first, as they always were; the dark scheme follows.
    Item("KPCss")->trigger();
    EXPECT_TRUE(
        desktop.clipboard.contains("body { background-color: #c0d4c0; color: #000000; }\n"
                                   "a:link { color: #0000ff; }\n"
                                   "a:visited { color: #c000e0; }\n"
                                   "a:active { color: #c000e0; }\n"));
    EXPECT_EQ(desktop.clipboard.toStdString(), BuildCss(form->lightScheme(), form->darkScheme()));
    EXPECT_TRUE(desktop.clipboard.contains("@media (prefers-color-scheme: dark)"));
}

}  // namespace
}  // namespace colvane::testing

namespace colvane::testing {
namespace {

TEST_F(ContrastPanelTest, SimulatedVisionColoursThePreviewAndRatesWhatItShows) {
    const QString tag = TagText();
    Item("VVisionDeutan")->trigger();
    EXPECT_EQ(form->vision(), ColorVision::Deutan);
    EXPECT_TRUE(Item("VVisionDeutan")->isChecked());
    EXPECT_FALSE(Item("VVisionNormal")->isChecked());
    // To a deutan #c0d4c0 looks #cecec0 and #c000e0 looks #6d6dde; blue stays blue.
    auto colour = [this](const char* name, QPalette::ColorRole role) {
        return Find(name)->palette().color(role);
    };
    EXPECT_EQ(colour("BackP", QPalette::Window), QColor(0xCE, 0xCE, 0xC0));
    EXPECT_EQ(colour("Vlink2P", QPalette::WindowText), QColor(0x6D, 0x6D, 0xDE));
    EXPECT_EQ(colour("AlinkP", QPalette::WindowText), QColor(0x6D, 0x6D, 0xDE));
    EXPECT_EQ(colour("LinkP", QPalette::WindowText), QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(Find<QGroupBox>("ContrastPanel")->title(), "コントラスト比（2型色覚）");
    // Rated from the simulated light before it is rounded to the 8-bit colours shown.
    ExpectRows({{"ctText", "13.26", "AAA"},
                {"ctLink", "5.42", "AA"},
                {"ctVlink", "2.69", "不適合"},
                {"ctVlinkText", "4.92", "適合"}});
    // Everything else keeps the true colours.
    EXPECT_EQ(colour("bgcP", QPalette::Window), QColor(0xC0, 0xD4, 0xC0));
    EXPECT_EQ(colour("vlcP", QPalette::Window), QColor(0xC0, 0x00, 0xE0));
    EXPECT_EQ(Find<QGroupBox>("vlO")->title(), "ＶＬＩＮＫ c000e0");
    EXPECT_EQ(Box("vlBf")->text(), "224");
    EXPECT_EQ(TagText(), tag);
    Item("KP1")->trigger();
    EXPECT_EQ(desktop.clipboard, tag);

    // A change of the scheme is shown simulated too.
    Box("bgGf")->setText("192");  // #c0c0c0, a grey: the same to everyone
    EXPECT_EQ(colour("BackP", QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(colour("bgcP", QPalette::Window), QColor(0xC0, 0xC0, 0xC0));

    Item("VVisionNormal")->trigger();
    EXPECT_EQ(Find<QGroupBox>("ContrastPanel")->title(), "コントラスト比");
    EXPECT_EQ(colour("Vlink2P", QPalette::WindowText), QColor(0xC0, 0x00, 0xE0));
}

TEST_F(ContrastPanelTest, SimulatedRatiosComeFromTheUnroundedLight) {
    // #b36204 on white is 4.50:1; to a reader without colour vision the luminances are the same,
    // though the two greys it is shown as, rounded to 8 bits, would rate 4.47.
    for (const char* box : {"bgRf", "bgGf", "bgBf"}) Box(box)->setText("255");
    Box("txRf")->setText("179");
    Box("txGf")->setText("98");
    Box("txBf")->setText("4");
    ExpectRows({{"ctText", "4.50", "AA"}});
    Item("VVisionAchromat")->trigger();
    ExpectRows({{"ctText", "4.50", "AA"}});
    EXPECT_FALSE(Marked("ctText"));
}

TEST_F(ContrastPanelTest, CaptionNamesEveryVision) {
    const std::pair<const char*, const char*> visions[] = {
        {"VVisionProtan", "コントラスト比（1型色覚）"},
        {"VVisionDeutan", "コントラスト比（2型色覚）"},
        {"VVisionTritan", "コントラスト比（3型色覚）"},
        {"VVisionAchromat", "コントラスト比（1色覚）"},
        {"VVisionNormal", "コントラスト比"}};
    for (const auto& [item, caption] : visions) {
        Item(item)->trigger();
        EXPECT_EQ(Find<QGroupBox>("ContrastPanel")->title(), QString::fromUtf8(caption)) << item;
    }
    Item("VVisionAchromat")->trigger();
    const QColor back = Find("BackP")->palette().color(QPalette::Window);
    EXPECT_TRUE(back.red() == back.green() && back.green() == back.blue());
}

}  // namespace
}  // namespace colvane::testing
