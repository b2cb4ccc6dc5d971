#include <QPlainTextEdit>
#include <QtTest/QTest>

#include "scheme/body_tag_writer.h"
#include "tests/window_fixture.h"

namespace colvane::testing {

QString WindowTest::TagText() const { return Find<QPlainTextEdit>("TagF")->toPlainText(); }

namespace {

struct TypedCase {
    const char16_t* text;
    std::int32_t component;
    const char* shown;
};
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class TypedTextTest : public WindowTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedTextTest, NumberBoxTextBecomesTheClampedComponent) {
    QLineEdit* bgRf = Box("bgRf");
    bgRf->setText(QString::fromUtf16(GetParam().text));
    EXPECT_EQ(Component(ColorRole::Back, 0), GetParam().component);
    EXPECT_EQ(bgRf->text(), GetParam().shown);
    EXPECT_EQ(Bar("bgRs")->value(), GetParam().component);
    EXPECT_FALSE(form->updating());
    EXPECT_EQ(Colour(ColorRole::Text), (std::array<std::int32_t, 3>{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedTextTest,
    ::testing::Values(TypedCase{u"300", 255, "255"}, TypedCase{u"-5", 0, "0"},
                      TypedCase{u"", 0, "0"}, TypedCase{u"x", 0, "0"}, TypedCase{u" 12", 12, "12"},
                      TypedCase{u"12 ", 0, "0"}, TypedCase{u"$ff", 255, "255"},
                      TypedCase{u"$FFFFFFFF", 0, "0"}, TypedCase{u"-$10", 0, "0"},
                      TypedCase{u"007", 7, "7"}, TypedCase{u"\uFF11\uFF12", 0, "0"},
                      TypedCase{u"2147483648", 0, "0"}, TypedCase{u"2147483647", 255, "255"}));

TEST_F(WindowTest, TypingKeyByKeyUpdatesEverythingAtOnce) {
    QLineEdit* txGf = Box("txGf");
    txGf->selectAll();
    QTest::keyClicks(txGf, "3");
    EXPECT_EQ(Component(ColorRole::Text, 1), 3);
    QTest::keyClicks(txGf, "00");
    EXPECT_EQ(Component(ColorRole::Text, 1), 255);
    EXPECT_EQ(txGf->text(), "255");
    EXPECT_EQ(Bar("txGs")->value(), 255);
    EXPECT_EQ(Find<QGroupBox>("txO")->title(), "ＴＥＸＴ 00ff00");
    EXPECT_TRUE(TagText().contains(R"(text="#00ff00")"));
}

TEST_F(WindowTest, ProgramWritesAreReportedInsideTheCall) {
    // A write with Updating clear runs the change handler before it returns.
    Bar("alGs")->setValue(77);
    EXPECT_EQ(Component(ColorRole::Alink, 1), 77);
    Box("alBf")->setText("12");
    EXPECT_EQ(Component(ColorRole::Alink, 2), 12);
    // Setting the value a control already has reports nothing.
    int changes = 0;
    QObject::connect(Bar("alGs"), &QScrollBar::valueChanged, [&changes] { ++changes; });
    QObject::connect(Box("alBf"), &QLineEdit::textChanged, [&changes] { ++changes; });
    Bar("alGs")->setValue(77);
    Box("alBf")->setText("12");
    EXPECT_EQ(changes, 0);
}

TEST_F(WindowTest, SliderMovementPublishesTheWholeScheme) {
    Bar("bgGs")->setValue(100);
    EXPECT_EQ(Colour(ColorRole::Back), (std::array<std::int32_t, 3>{192, 100, 192}));
    EXPECT_EQ(Box("bgGf")->text(), "100");
    EXPECT_EQ(Find<Panel>("bgcP")->palette().color(QPalette::Window), QColor(192, 100, 192));
    EXPECT_EQ(Find<Panel>("BackP")->palette().color(QPalette::Window), QColor(192, 100, 192));
    EXPECT_EQ(Find<QGroupBox>("bgO")->title(), "ＢＡＣＫ c064c0");
    EXPECT_EQ(TagText().toStdString(), BuildBodyTag(form->scheme()));
}

TEST_F(WindowTest, Rgb216ModeSnapsAndSetsTheSlidersUp) {
    Item("menNN")->trigger();
    EXPECT_EQ(form->scheme().Mode, ColorMode::Rgb216);
    EXPECT_EQ(form->scheme().RandomRange, 6);
    EXPECT_EQ(Colour(ColorRole::Back), (std::array<std::int32_t, 3>{153, 204, 153}));
    EXPECT_EQ(Colour(ColorRole::Vlink), (std::array<std::int32_t, 3>{153, 0, 204}));
    EXPECT_EQ(Colour(ColorRole::Link), (std::array<std::int32_t, 3>{0, 0, 255}));
    for (Slider* slider : form->findChildren<Slider*>()) {
        EXPECT_EQ(slider->maximum(), 5);
        EXPECT_EQ(slider->largeStep(), 1);
    }
    EXPECT_EQ(Bar("bgGs")->value(), 4);
    EXPECT_EQ(Box("bgGf")->text(), "204");
    EXPECT_TRUE(Item("menNN")->isChecked());
    EXPECT_FALSE(Item("menFull")->isChecked());

    Item("menFull")->trigger();
    EXPECT_EQ(form->scheme().RandomRange, 256);
    EXPECT_EQ(Colour(ColorRole::Back), (std::array<std::int32_t, 3>{153, 204, 153}));
    for (Slider* slider : form->findChildren<Slider*>()) {
        EXPECT_EQ(slider->maximum(), 255);
        EXPECT_EQ(slider->largeStep(), 8);
    }
    EXPECT_EQ(Bar("bgGs")->value(), 204);
    EXPECT_FALSE(form->updating());
}

TEST_F(WindowTest, InRgb216ATypedValueStaysUntilAnySliderMoves) {
    Item("menNN")->trigger();
    Box("bgRf")->setText("100");
    EXPECT_EQ(Component(ColorRole::Back, 0), 100);
    EXPECT_EQ(Bar("bgRs")->value(), 1);
    EXPECT_EQ(Find<QGroupBox>("bgO")->title(), "ＢＡＣＫ 64cc99");
    EXPECT_EQ(Find<Panel>("bgcP")->palette().color(QPalette::Window), QColor(100, 204, 153));

    Bar("alGs")->setValue(1);  // a slider of another role
    EXPECT_EQ(Component(ColorRole::Back, 0), 51);
    EXPECT_EQ(Box("bgRf")->text(), "51");
    EXPECT_EQ(Component(ColorRole::Alink, 1), 51);
}

}  // namespace
}  // namespace colvane::testing

namespace colvane::testing {
namespace {

TEST_F(WindowTest, TagBoxKeepsNoHistoryOfTheTagsItShowed) {
    // The box only ever shows the latest tag; a long drag must not pile up undo steps.
    for (int position = 0; position < 200; ++position) Bar("bgRs")->setValue(position);
    auto* tag = Find<QPlainTextEdit>("TagF");
    EXPECT_EQ(tag->document()->availableUndoSteps(), 0);
    EXPECT_EQ(TagText().toStdString(), BuildBodyTag(form->scheme()));
}

}  // namespace
}  // namespace colvane::testing
