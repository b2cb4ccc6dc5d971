#include "window/role_group.h"

#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "window/layout.h"

namespace colvane {
namespace {

constexpr int kGroupLeft = 332;
constexpr int kGroupWidth = 364;
constexpr int kGroupHeight = 89;

struct GroupEntry {
    const char* name;
    const char* prefix;
    int top;
    const char* caption;  // replaced by the role's caption before the window is first shown
    int firstLabelPanel;  // the label panels are numbered across the groups
    const char* spoken;   // the role as a screen reader names it
};
constexpr std::array<GroupEntry, kRoleCount> kGroups{{
    {"bgO", "bg", 0, "ＢＡＣＫ", 3, "背景"},
    {"txO", "tx", 96, "ＴＥＸＴ", 6, "テキスト"},
    {"liO", "li", 192, "ＬＩＮＫ", 9, "リンク"},
    {"vlO", "vl", 288, "ＶＬＩＮＫ", 12, "Ｖリンク"},
    {"alO", "al", 384, "ＡＬＩＮＫ", 15, "Ａリンク"},
}};
constexpr std::array<const char*, kChannelCount> kChannelCaptions{"赤成分", "緑成分", "青成分"};

enum class Kind { NumberBox, Slider, Label, RandomButton, Swatch, LockMark };
struct MemberEntry {
    Kind kind;
    const char* suffix;  // empty for the labels, whose names are numbers
    Rect rect;
    std::size_t channel;
};
// In tab order.
constexpr std::array<MemberEntry, 12> kMembers{{
    {Kind::NumberBox, "Rf", {58, 16, 45, 18}, 0},
    {Kind::Slider, "Rs", {108, 16, 190, 17}, 0},
    {Kind::Slider, "Gs", {108, 40, 190, 17}, 1},
    {Kind::NumberBox, "Gf", {58, 40, 45, 18}, 1},
    {Kind::Label, "", {1, 16, 56, 20}, 0},
    {Kind::Label, "", {1, 40, 56, 20}, 1},
    {Kind::Label, "", {1, 64, 56, 20}, 2},
    {Kind::NumberBox, "Bf", {58, 64, 45, 18}, 2},
    {Kind::Slider, "Bs", {108, 64, 190, 17}, 2},
    {Kind::RandomButton, "Rb", {306, 56, 50, 25}, 0},
    {Kind::Swatch, "cP", {306, 16, 50, 33}, 0},
    {Kind::LockMark, "Lock", {306, 1, 50, 14}, 0},
}};

constexpr int kFullMaximum = 255;
constexpr int kRgb216Maximum = 5;
constexpr int kFullLargeStep = 8;
constexpr int kRgb216LargeStep = 1;
constexpr int kLinkStartLargeStep = 4;  // the Link sliders page by 4 until a mode is applied

}  // namespace

int SliderMaximum(ColorMode mode) {
    return mode == ColorMode::Rgb216 ? kRgb216Maximum : kFullMaximum;
}

int SliderLargeStep(ColorMode mode) {
    return mode == ColorMode::Rgb216 ? kRgb216LargeStep : kFullLargeStep;
}

RoleGroup::RoleGroup(ColorRole role, QWidget* parent)
    : GroupBox(QString::fromUtf8(kGroups[RoleIndex(role)].caption), parent), role_(role) {
    const GroupEntry& group = kGroups[RoleIndex(role)];
    Place(this, group.name, {kGroupLeft, group.top, kGroupWidth, kGroupHeight});
    setFlat(true);
    // Without names of their own, Qt would name every box and slider after the group's caption
    // and every random button "乱数" to a screen reader.
    const QString spoken = QString::fromUtf8(group.spoken);
    int labelNumber = group.firstLabelPanel;
    for (const MemberEntry& member : kMembers) {
        const std::string name = std::string(group.prefix) + member.suffix;
        const QString channel = QString::fromUtf8(kChannelCaptions[member.channel]);
        switch (member.kind) {
            case Kind::NumberBox: {
                auto* box = new NumberBox(this);
                Place(box, name.c_str(), member.rect);
                box->setAcceptDrops(false);  // a dropped file goes to the window
                box->setAccessibleName(spoken + QStringLiteral("の") + channel);
                box->setAccessibleDescription(QStringLiteral("0から255までの数"));
                boxes_[member.channel] = box;
                focusOrder_.push_back(box);
                break;
            }
            case Kind::Slider: {
                auto* bar = new Slider(this);
                Place(bar, name.c_str(), member.rect);
                bar->setRange(0, kFullMaximum);
                bar->setSingleStep(1);
                bar->setLargeStep(role == ColorRole::Link ? kLinkStartLargeStep : kFullLargeStep);
                bar->setAccessibleName(spoken + QStringLiteral("の") + channel);
                sliders_[member.channel] = bar;
                focusOrder_.push_back(bar);
                break;
            }
            case Kind::Label: {
                auto* label = new Panel(this);
                Place(label, ("Panel" + std::to_string(labelNumber++)).c_str(), member.rect);
                label->setText(channel);
                break;
            }
            case Kind::RandomButton: {
                randomButton_ = new Button(QStringLiteral("乱数"), this);
                Place(randomButton_, name.c_str(), member.rect);
                randomButton_->setAccessibleName(spoken + QStringLiteral("の乱数"));
                randomButton_->setAccessibleDescription(spoken +
                                                        QStringLiteral("の色を乱数で決めます"));
                focusOrder_.push_back(randomButton_);
                break;
            }
            case Kind::Swatch: {
                swatch_ = new Panel(this, true);
                Place(swatch_, name.c_str(), member.rect);
                swatch_->setAccessibleName(spoken + QStringLiteral("の色 (クリックで色を選択)"));
                break;
            }
            case Kind::LockMark: {
                lockMark_ = new Panel(this);
                Place(lockMark_, name.c_str(), member.rect);
                lockMark_->setText(QStringLiteral("（固定）"));
                lockMark_->setAccessibleName(spoken + QStringLiteral("（固定）"));
                lockMark_->setAccessibleDescription(
                    QStringLiteral("コントラストの自動調整で変えない色"));
                lockMark_->hide();
                break;
            }
        }
    }
}

void RoleGroup::setLocked(bool locked) { lockMark_->setVisible(locked); }

}  // namespace colvane
