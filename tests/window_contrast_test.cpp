#include <QRect>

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
    ExpectRows({{"ctText", "13.42", "AAA"},
                {"ctLink", "5.49", "AA"},
                {"ctVlink", "3.11", "大きな文字"},
                {"ctAlink", "3.11", "大きな文字"},
                {"ctLinkText", "2.44", "不適合"}});
    EXPECT_FALSE(Marked("ctText"));
    EXPECT_FALSE(Marked("ctVlink"));
    EXPECT_TRUE(Marked("ctLinkText"));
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
    Box("txRf")->setText("255");  // red text #ff0000 against blue links
    ExpectRows({{"ctLinkText", "2.15", "不適合"}});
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
}

TEST_F(ContrastPanelTest, CopyAsCss) {
    Item("KPCss")->trigger();
    EXPECT_EQ(desktop.clipboard,
              "body { background-color: #c0d4c0; color: #000000; }\n"
              "a:link { color: #0000ff; }\n"
              "a:visited { color: #c000e0; }\n"
              "a:active { color: #c000e0; }\n");
}

}  // namespace
}  // namespace colvane::testing
