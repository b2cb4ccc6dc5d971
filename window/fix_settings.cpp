#include "window/fix_settings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "window/widgets.h"

namespace colvane {
namespace {

struct Choice {
    const char* name;
    const char* caption;
    bool checked;
};

constexpr std::array<Choice, 2> kMethods{{
    {"KFixKeepHue", "色相を保つ(&H)", true},
    {"KFixLeastChange", "最小の変化(&L)", false},
}};
constexpr std::array<Choice, 2> kLevels{{
    {"KFixAa", "AA（4.5:1）(&A)", true},
    {"KFixAaa", "AAA（7:1）(&E)", false},
}};
// In role order from the text on; the background has no lock of its own.
constexpr std::array<Choice, kRoleCount - 1> kLocks{{
    {"KLockText", "テキストを固定(&T)", false},
    {"KLockLink", "リンクを固定(&N)", false},
    {"KLockVlink", "Ｖリンクを固定(&V)", false},
    {"KLockAlink", "Ａリンクを固定(&I)", false},
}};

/// A titled group of choices, one under another; radio buttons in it exclude each other.
template <class Control, std::size_t N>
std::array<QAbstractButton*, N> AddGroup(QLayout& layout, const QString& title,
                                         const std::array<Choice, N>& choices) {
    auto* group = new QGroupBox(title);
    auto* column = new QVBoxLayout(group);
    std::array<QAbstractButton*, N> buttons{};
    for (std::size_t i = 0; i < N; ++i) {
        auto* button = new Control(QString::fromUtf8(choices[i].caption), group);
        button->setObjectName(QString::fromLatin1(choices[i].name));
        button->setChecked(choices[i].checked);
        column->addWidget(button);
        buttons[i] = button;
    }
    layout.addWidget(group);
    return buttons;
}

}  // namespace

FixSettingsDialog::FixSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FixSettingsDialog"));
    setWindowTitle(QStringLiteral("自動調整の設定"));
    auto* layout = new QVBoxLayout(this);
    // As large as its texts need at the window's zoom, no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    keepHue_ = AddGroup<RadioButton>(*layout, QStringLiteral("色の動かし方"), kMethods)[0];
    aaa_ = AddGroup<RadioButton>(*layout, QStringLiteral("目標の水準"), kLevels)[1];
    connect(aaa_, &QAbstractButton::toggled, this, &FixSettingsDialog::levelChanged);
    const auto locks = AddGroup<CheckBox>(*layout, QStringLiteral("変えない色"), kLocks);
    for (std::size_t i = 0; i < locks.size(); ++i) {
        locks_[i + 1] = locks[i];
        connect(locks[i], &QAbstractButton::toggled, this, &FixSettingsDialog::locksChanged);
    }

    auto* close = new Button(QStringLiteral("閉じる(&C)"), this);
    close->setObjectName(QStringLiteral("KFixSettingsClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
}

ContrastFixOptions FixSettingsDialog::options() const {
    ContrastFixOptions options;
    options.method = keepHue_->isChecked() ? FixMethod::KeepHue : FixMethod::LeastChange;
    options.level = aaa_->isChecked() ? ContrastLevel::AAA : ContrastLevel::AA;
    for (std::size_t r = 1; r < kRoleCount; ++r) options.locked[r] = locks_[r]->isChecked();
    return options;
}

}  // namespace colvane
