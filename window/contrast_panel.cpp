#include "window/contrast_panel.h"

#include <string>

#include "scheme/contrast.h"
#include "window/layout.h"
#include "window/widgets.h"

namespace colvane {
namespace {

constexpr int kFirstRow = 20;
constexpr int kRowStep = 23;
constexpr Rect kName{6, 0, 94, 18};
constexpr Rect kRatio{100, 0, 36, 18};
constexpr Rect kVerdict{142, 0, 60, 18};
constexpr PackedColor kPassColor = 0;
constexpr PackedColor kFailColor = 0x000000C8;  // dark red

struct RowEntry {
    const char* name;
    const char* caption;
    ColorRole foreground;
    ColorRole background;
};
constexpr std::array<RowEntry, 5> kRows{{
    {"ctText", "テキスト", ColorRole::Text, ColorRole::Back},
    {"ctLink", "リンク", ColorRole::Link, ColorRole::Back},
    {"ctVlink", "Ｖリンク", ColorRole::Vlink, ColorRole::Back},
    {"ctAlink", "Ａリンク", ColorRole::Alink, ColorRole::Back},
    {"ctLinkText", "リンク／テキスト", ColorRole::Link, ColorRole::Text},
}};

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

Panel* AddCell(QWidget* parent, const RowEntry& row, const char* part, Rect rect, int top,
               Qt::Alignment alignment) {
    auto* cell = new Panel(parent);
    Place(cell, (std::string(row.name) + part).c_str(), rect, 0, top);
    cell->setAlignment(alignment | Qt::AlignVCenter);
    return cell;
}

}  // namespace

ContrastPanel::ContrastPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("コントラスト比"), parent) {
    setFlat(true);
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const RowEntry& row = kRows[i];
        const int top = kFirstRow + static_cast<int>(i) * kRowStep;
        AddCell(this, row, "Name", kName, top, Qt::AlignLeft)
            ->setText(QString::fromUtf8(row.caption));
        rows_[i] = {AddCell(this, row, "Ratio", kRatio, top, Qt::AlignRight),
                    AddCell(this, row, "Verdict", kVerdict, top, Qt::AlignLeft)};
    }
}

void ContrastPanel::showScheme(const ColorScheme& scheme) {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const RowEntry& entry = kRows[i];
        const double ratio =
            ContrastRatio(scheme.Composite(entry.foreground), scheme.Composite(entry.background));
        const Verdict verdict = VerdictOf(entry, ratio);
        const QString ratioText = QString::number(ratio, 'f', 2);
        const QString verdictText = QString::fromUtf8(verdict.word);
        Row& row = rows_[i];
        if (row.ratio->text() != ratioText) row.ratio->setText(ratioText);
        if (row.verdict->text() != verdictText) row.verdict->setText(verdictText);
        const PackedColor color = verdict.fails ? kFailColor : kPassColor;
        row.ratio->setFontColor(color);
        row.verdict->setFontColor(color);
    }
}

}  // namespace colvane
