// The contrast check below the tag box: for each pair of the scheme's colours that a reader must
// tell apart, the WCAG 2.2 contrast ratio (cut, never rounded up, to two decimals) and its
// verdict, failing rows in red. The window places the panel and hands it the true colours; the
// panel rates them as the chosen colour vision sees them, and the caption names that vision and
// the dark scheme when it is the one shown. One line below the rows rates the scheme not shown.
#pragma once

#include <QColor>
#include <QGroupBox>
#include <array>
#include <optional>

#include "scheme/color_scheme.h"
#include "scheme/color_vision.h"
#include "scheme/contrast.h"

namespace colvane {

/// One row of the panel: the pair's name, its ratio and its verdict in three columns, drawn by the
/// row itself and read by a screen reader as one sentence ("テキスト 13.42 AAA").
class ContrastRow final : public QWidget {
    Q_OBJECT
  public:
    ContrastRow(const QString& caption, QWidget* parent);

    /// Shows a ratio and verdict; repaints only when either changes.
    void setResult(const QString& ratio, const QString& verdict, bool fails);
    [[nodiscard]] const QString& ratioText() const { return ratio_; }
    [[nodiscard]] const QString& verdictText() const { return verdict_; }
    /// The colour of the caption: the palette's text colour.
    [[nodiscard]] QColor captionColor() const;
    /// The colour of the ratio and the verdict: the caption's when the pair passes, else a red
    /// that keeps 7:1 against the background of the palette in use, light or dark.
    [[nodiscard]] QColor resultColor() const;
    /// What the row's texts stand on: the palette's window colour.
    [[nodiscard]] QColor backgroundColor() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    QString ratio_;
    QString verdict_;
    bool fails_ = false;
    mutable QColor failOn_;  // the background the failing colour was last chosen for
    mutable QColor failColor_;
};

/// The line below the rows: the other scheme's rating as one text, red where it falls short.
class RatingLine final : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

    /// Shows the text; repaints only when it or the verdict changes.
    void setRating(const QString& text, bool fails);
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] bool fails() const { return fails_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    bool fails_ = false;
};

class ContrastPanel final : public QGroupBox {
    Q_OBJECT
  public:
    explicit ContrastPanel(QWidget* parent);

    /// Rates the five true colours (in role order) as seen with the vision, and shows every row.
    void showColors(const std::array<PackedColor, kRoleCount>& colors, ColorVision vision);
    /// Names the scheme whose colours the rows rate in the caption: the dark one, or none.
    void showTone(SchemeTone tone);
    /// Rates the scheme not shown, of the tone, at the level as seen with the vision, on the line
    /// below the rows: "ダーク: AA 適合", or its first pair that falls short with its ratio.
    void showOtherScheme(const std::array<PackedColor, kRoleCount>& colors, SchemeTone tone,
                         ColorVision vision, ContrastLevel level);

  private:
    std::array<ContrastRow*, 7> rows_{};
    RatingLine* other_ = nullptr;
    ColorVision vision_ = ColorVision::Normal;
    SchemeTone tone_ = SchemeTone::Light;
    struct OtherInput {
        std::array<PackedColor, kRoleCount> colors;
        SchemeTone tone;
        ColorVision vision;
        ContrastLevel level;
        friend bool operator==(const OtherInput&, const OtherInput&) = default;
    };
    std::optional<OtherInput> otherShown_;  // what the line rates now
};

}  // namespace colvane
