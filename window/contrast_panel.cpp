#include "window/contrast_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <string>

#include "scheme/contrast.h"
#include "scheme/pair_rating.h"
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
constexpr PackedColor kFailColor = 0x000000C8;  // dark red, lightened on a dark background

/// The object names of the rows, in the order of kContrastPairs.
constexpr std::array<const char*, kContrastPairs.size()> kRowNames{
    "ctText", "ctLink", "ctVlink", "ctAlink", "ctLinkText", "ctVlinkText", "ctAlinkText"};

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

QColor ContrastRow::captionColor() const { return palette().color(QPalette::WindowText); }

QColor ContrastRow::backgroundColor() const { return palette().color(QPalette::Window); }

QColor ContrastRow::resultColor() const {
    if (!fails_) return captionColor();
    const QColor background = backgroundColor();
    if (background != failOn_) {
        failOn_ = background;
        // 7:1 rather than the 4.5:1 it must keep: the thin strokes of small antialiased glyphs
        // read lighter than their pen, and the verdict that says "fails" must never be the
        // text that is hard to read.
        failColor_ = ReadableOn(ToQColor(kFailColor), background, kAaaRatio);
    }
    return failColor_;
}

void ContrastRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int zoom = ZoomOf(this);
    painter.setPen(captionColor());
    painter.drawText(Zoomed(kName, zoom), Qt::AlignLeft | Qt::AlignVCenter, caption_);
    painter.setPen(resultColor());
    painter.drawText(Zoomed(kRatio, zoom), Qt::AlignRight | Qt::AlignVCenter, ratio_);
    painter.drawText(Zoomed(kVerdict, zoom), Qt::AlignLeft | Qt::AlignVCenter, verdict_);
}

ContrastPanel::ContrastPanel(QWidget* parent) : QGroupBox(CaptionOf(ColorVision::Normal), parent) {
    setFlat(true);
    for (std::size_t i = 0; i < kContrastPairs.size(); ++i) {
        auto* row = new ContrastRow(QString::fromUtf8(kContrastPairs[i].label), this);
        Place(row, kRowNames[i],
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
    const PairRatings ratings = RatePairs(colors, vision);
    for (std::size_t i = 0; i < ratings.size(); ++i) {
        const PairRating& rating = ratings[i];
        rows_[i]->setResult(QString::fromLatin1(RatioText(rating.ratio)),
                            QString::fromUtf8(rating.verdict.word), rating.verdict.fails);
    }
}

}  // namespace colvane
