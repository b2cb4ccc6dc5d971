#include "window/contrast_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <string>

#include "scheme/contrast.h"
#include "scheme/pair_rating.h"
#include "window/layout.h"
#include "window/widgets.h"

namespace colvane {
namespace {

// Seven rows below the caption and the other scheme's line, in at most 152 pixels.
constexpr int kFirstRow = 18;
constexpr int kRowStep = 17;
constexpr int kRowHeight = 16;
constexpr Rect kOtherLine{6, kFirstRow + 7 * kRowStep, 200, 15};
// The three columns, relative to the row.
constexpr Rect kName{6, 0, 94, kRowHeight};
constexpr Rect kRatio{100, 0, 36, kRowHeight};
constexpr Rect kVerdict{142, 0, 60, kRowHeight};
constexpr PackedColor kFailColor = 0x000000C8;  // dark red, lightened on a dark background

/// The object names of the rows, in the order of kContrastPairs.
constexpr std::array<const char*, kContrastPairs.size()> kRowNames{
    "ctText", "ctLink", "ctVlink", "ctAlink", "ctLinkText", "ctVlinkText", "ctAlinkText"};

QString ToneName(SchemeTone tone) {
    return tone == SchemeTone::Dark ? QStringLiteral("ダーク") : QStringLiteral("ライト");
}

/// The caption, naming the dark scheme when its colours are rated, and the colour vision:
/// "コントラスト比（ダーク・2型色覚）".
QString CaptionOf(ColorVision vision, SchemeTone tone) {
    QStringList names;
    if (tone == SchemeTone::Dark) names.push_back(ToneName(tone));
    if (vision != ColorVision::Normal) names.push_back(QString::fromUtf8(VisionName(vision)));
    if (names.isEmpty()) return QStringLiteral("コントラスト比");
    return QStringLiteral("コントラスト比（%1）").arg(names.join(QChar(0x30FB)));  // ・
}

/// The colour of a text that says "fails" on a background: a red that keeps 7:1 against it.
/// 7:1 rather than the 4.5:1 it must keep: the thin strokes of small antialiased glyphs read
/// lighter than their pen, and the verdict that says "fails" must never be the text that is
/// hard to read.
QColor FailingColorOn(const QColor& background) {
    return ReadableOn(ToQColor(kFailColor), background, kAaaRatio);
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
        failColor_ = FailingColorOn(background);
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

void RatingLine::setRating(const QString& text, bool fails) {
    if (text == text_ && fails == fails_) return;
    text_ = text;
    fails_ = fails;
    setAccessibleName(text_);
    update();
}

void RatingLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Window);
    painter.setPen(fails_ ? FailingColorOn(background) : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

ContrastPanel::ContrastPanel(QWidget* parent)
    : QGroupBox(CaptionOf(ColorVision::Normal, SchemeTone::Light), parent) {
    setFlat(true);
    for (std::size_t i = 0; i < kContrastPairs.size(); ++i) {
        auto* row = new ContrastRow(QString::fromUtf8(kContrastPairs[i].label), this);
        Place(row, kRowNames[i],
              {0, kFirstRow + static_cast<int>(i) * kRowStep, kVerdict.left + kVerdict.width,
               kRowHeight});
        rows_[i] = row;
    }
    other_ = new RatingLine(this);
    Place(other_, "ctOther", kOtherLine);
}

void ContrastPanel::showColors(const std::array<PackedColor, kRoleCount>& colors,
                               ColorVision vision) {
    if (vision != vision_) {
        vision_ = vision;
        setTitle(CaptionOf(vision_, tone_));
    }
    const PairRatings ratings = RatePairs(colors, vision);
    for (std::size_t i = 0; i < ratings.size(); ++i) {
        const PairRating& rating = ratings[i];
        rows_[i]->setResult(QString::fromLatin1(RatioText(rating.ratio)),
                            QString::fromUtf8(rating.verdict.word), rating.verdict.fails);
    }
}

void ContrastPanel::showTone(SchemeTone tone) {
    if (tone == tone_) return;
    tone_ = tone;
    setTitle(CaptionOf(vision_, tone_));
}

void ContrastPanel::showOtherScheme(const std::array<PackedColor, kRoleCount>& colors,
                                    SchemeTone tone, ColorVision vision, ContrastLevel level) {
    const OtherInput input{colors, tone, vision, level};
    if (otherShown_ == input) return;  // as on most slider steps
    otherShown_ = input;
    const PairRatings ratings = RatePairs(colors, vision, level);
    const auto failing = std::find_if(ratings.begin(), ratings.end(),
                                      [](const PairRating& rating) { return !rating.meets; });
    QString text = ToneName(tone) + QStringLiteral(": ");
    if (failing == ratings.end()) {
        text += (level == ContrastLevel::AAA ? QStringLiteral("AAA") : QStringLiteral("AA")) +
                QStringLiteral(" 適合");
    } else {
        text += QStringLiteral("%1 %2 不適合")
                    .arg(QString::fromUtf8(failing->pair->label),
                         QString::fromLatin1(RatioText(failing->ratio)));
    }
    other_->setRating(text, failing != ratings.end());
}

}  // namespace colvane
