#include "window/contrast_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <string>

#include "scheme/contrast.h"
#include "window/layout.h"
#include "window/widgets.h"

namespace colvane {
namespace {

// Seven rows below the caption, in at most 152 pixels.
constexpr int kFirstRow = 18;
constexpr int kRowStep = 19;
constexpr int kRowHeight = 17;
// The three columns, relative to the row.
constexpr Rect kName{6, 0, 94, kRowHeight};
constexpr Rect kRatio{100, 0, 36, kRowHeight};
constexpr Rect kVerdict{142, 0, 60, kRowHeight};
constexpr PackedColor kPassColor = 0;
constexpr PackedColor kFailColor = 0x000000C8;  // dark red

struct RowEntry {
    const char* name;
    const char* caption;
    ColorRole foreground;
    ColorRole background;
};
constexpr std::array<RowEntry, 7> kRows{{
    {"ctText", "テキスト", ColorRole::Text, ColorRole::Back},
    {"ctLink", "リンク", ColorRole::Link, ColorRole::Back},
    {"ctVlink", "Ｖリンク", ColorRole::Vlink, ColorRole::Back},
    {"ctAlink", "Ａリンク", ColorRole::Alink, ColorRole::Back},
    {"ctLinkText", "リンク／テキスト", ColorRole::Link, ColorRole::Text},
    {"ctVlinkText", "Ｖリンク／テキスト", ColorRole::Vlink, ColorRole::Text},
    {"ctAlinkText", "Ａリンク／テキスト", ColorRole::Alink, ColorRole::Text},
}};

/// The caption, naming the colour vision whose colours are rated.
QString CaptionOf(ColorVision vision) {
    switch (vision) {
        case ColorVision::Normal: break;
        case ColorVision::Protan: return QStringLiteral("コントラスト比（1型色覚）");
        case ColorVision::Deutan: return QStringLiteral("コントラスト比（2型色覚）");
        case ColorVision::Tritan: return QStringLiteral("コントラスト比（3型色覚）");
        case ColorVision::Achromat: return QStringLiteral("コントラスト比（1色覚）");
    }
    return QStringLiteral("コントラスト比");
}

/// The verdict word of a row: text against the background by the WCAG levels, link against text
/// by the 3:1 that links told apart by colour alone need.
struct Verdict {
    const char* word;
    bool fails;
};
Verdict VerdictOf(const RowEntry& row, double ratio) {
    if (row.background == ColorRole::Text) {
        return LinkTextDistinct(ratio) ? Verdict{"適合", false} : Verdict{"不適合", true};
    }
    switch (TextVerdict(ratio)) {
        case ContrastVerdict::Aaa: return {"AAA", false};
        case ContrastVerdict::Aa: return {"AA", false};
        case ContrastVerdict::LargeOnly: return {"大きな文字", false};
        case ContrastVerdict::Fail: break;
    }
    return {"不適合", true};
}

QRect ToQRect(Rect rect) { return {rect.left, rect.top, rect.width, rect.height}; }

/// A row is static text to a screen reader, not the anonymous filler of a plain widget.
QAccessibleInterface* RowAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("colvane::ContrastRow") && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
    }
    return nullptr;
}

}  // namespace

ContrastRow::ContrastRow(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {
    static const bool installed = [] {
        QAccessible::installFactory(RowAccessible);
        return true;
    }();
    (void)installed;
    setAccessibleName(caption_);
}

void ContrastRow::setResult(const QString& ratio, const QString& verdict, bool fails) {
    if (ratio == ratio_ && verdict == verdict_ && fails == fails_) return;
    ratio_ = ratio;
    verdict_ = verdict;
    fails_ = fails;
    setAccessibleName(caption_ + QLatin1Char(' ') + ratio_ + QLatin1Char(' ') + verdict_);
    update();
}

QColor ContrastRow::resultColor() const { return ToQColor(fails_ ? kFailColor : kPassColor); }

void ContrastRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(ToQRect(kName), Qt::AlignLeft | Qt::AlignVCenter, caption_);
    painter.setPen(resultColor());
    painter.drawText(ToQRect(kRatio), Qt::AlignRight | Qt::AlignVCenter, ratio_);
    painter.drawText(ToQRect(kVerdict), Qt::AlignLeft | Qt::AlignVCenter, verdict_);
}

ContrastPanel::ContrastPanel(QWidget* parent) : QGroupBox(CaptionOf(ColorVision::Normal), parent) {
    setFlat(true);
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const RowEntry& entry = kRows[i];
        auto* row = new ContrastRow(QString::fromUtf8(entry.caption), this);
        Place(row, entry.name,
              {0, kFirstRow + static_cast<int>(i) * kRowStep, kVerdict.left + kVerdict.width,
               kRowHeight});
        rows_[i] = row;
    }
}

void ContrastPanel::showColors(const std::array<PackedColor, kRoleCount>& colors,
                               ColorVision vision) {
    if (vision != vision_) {
        vision_ = vision;
        setTitle(CaptionOf(vision));
    }
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const RowEntry& entry = kRows[i];
        const double ratio =
            ContrastRatio(colors[RoleIndex(entry.foreground)], colors[RoleIndex(entry.background)]);
        const Verdict verdict = VerdictOf(entry, ratio);
        rows_[i]->setResult(QString::fromLatin1(RatioText(ratio)), QString::fromUtf8(verdict.word),
                            verdict.fails);
    }
}

}  // namespace colvane
