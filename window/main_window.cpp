#include "window/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextCursor>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

#include "html_import/body_tag_reader.h"
#include "scheme/body_tag_writer.h"
#include "scheme/color_operations.h"
#include "scheme/contrast.h"
#include "window/build_config.h"
#include "window/error_report.h"
#include "window/number_text.h"
#include "window/widgets.h"

namespace colvane {
namespace {

const QString kFontFamily = QStringLiteral("ＭＳ Ｐゴシック");
constexpr int kFontPixels = 12;

QFont WindowFont(int pixels, bool underline = false) {
    QFont font(kFontFamily);
    font.setPixelSize(pixels);
    font.setUnderline(underline);
    // The gothic holds every glyph the window writes, Japanese and ASCII alike, and none of it
    // needs complex shaping: no fallback faces and glyph-by-glyph layout keep start-up and every
    // slider step cheap, and draw the captions as the classic desktop did.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging));
    return font;
}

struct Rect {
    int left, top, width, height;
};

// The preview area and its eight labels; label places are relative to the inner area of the
// bordered BackP.
constexpr Rect kBackP{4, 8, 320, 241};
constexpr int kBackPBorder = 1;
constexpr int kPreviewWidth = 137;
constexpr int kPreviewHeight = 41;

struct PreviewSpec {
    const char* name;
    int left, top;
    const char* caption;
    int pixels;
    bool underline;
    ColorRole role;
    std::size_t column;
};
constexpr std::array<PreviewSpec, 8> kPreviews{{
    {"TextP", 8, 8, "Text", 24, false, ColorRole::Text, 0},
    {"LinkP", 8, 56, "Link", 24, true, ColorRole::Link, 0},
    {"VlinkP", 8, 104, "VLink", 24, true, ColorRole::Vlink, 0},
    {"AlinkP", 8, 160, "ALink", 24, true, ColorRole::Alink, 0},
    {"Text2P", 160, 8, "テキストの色", 13, false, ColorRole::Text, 1},
    {"Link2P", 160, 56, "リンクの色", 13, true, ColorRole::Link, 1},
    {"Vlink2P", 160, 104, "Ｖリンクの色", 13, true, ColorRole::Vlink, 1},
    {"Alink2P", 160, 160, "Ａリンクの色", 13, true, ColorRole::Alink, 1},
}};

// The five role groups, each holding the same eleven controls.
constexpr int kGroupLeft = 332;
constexpr int kGroupWidth = 364;
constexpr int kGroupHeight = 89;

struct GroupSpec {
    const char* name;
    const char* prefix;
    int top;
    const char* caption;
    int firstLabelPanel;
};
constexpr std::array<GroupSpec, kRoleCount> kGroups{{
    {"bgO", "bg", 0, "ＢＡＣＫ", 3},
    {"txO", "tx", 96, "ＴＥＸＴ", 6},
    {"liO", "li", 192, "ＬＩＮＫ", 9},
    {"vlO", "vl", 288, "ＶＬＩＮＫ", 12},
    {"alO", "al", 384, "ＡＬＩＮＫ", 15},
}};

enum class Kind { NumberBox, Slider, Label, RandomButton, Swatch };
struct MemberSpec {
    Kind kind;
    const char* suffix;  // for labels: the caption
    Rect rect;
    std::size_t channel;
};
// In tab order: the green pair is reached slider first.
constexpr std::array<MemberSpec, 11> kMembers{{
    {Kind::NumberBox, "Rf", {58, 16, 45, 18}, 0},
    {Kind::Slider, "Rs", {108, 16, 190, 17}, 0},
    {Kind::Slider, "Gs", {108, 40, 190, 17}, 1},
    {Kind::NumberBox, "Gf", {58, 40, 45, 18}, 1},
    {Kind::Label, "赤成分", {1, 16, 56, 20}, 0},
    {Kind::Label, "緑成分", {1, 40, 56, 20}, 1},
    {Kind::Label, "青成分", {1, 64, 56, 20}, 2},
    {Kind::NumberBox, "Bf", {58, 64, 45, 18}, 2},
    {Kind::Slider, "Bs", {108, 64, 190, 17}, 2},
    {Kind::RandomButton, "Rb", {306, 56, 50, 25}, 0},
    {Kind::Swatch, "cP", {306, 16, 50, 33}, 0},
}};
constexpr int kFullMaximum = 255;
constexpr int kRgb216Maximum = 5;
constexpr int kFullLargeStep = 8;
constexpr int kRgb216LargeStep = 1;
constexpr int kLinkStartLargeStep = 4;

// The contrast check below the tag box, clear of randB and the memory buttons.
constexpr Rect kContrastPanel{4, 320, 206, 140};
constexpr int kContrastFirstRow = 20;
constexpr int kContrastRowStep = 23;
constexpr Rect kContrastName{6, 0, 94, 18};
constexpr Rect kContrastRatio{100, 0, 36, 18};
constexpr Rect kContrastVerdict{142, 0, 60, 18};
constexpr PackedColor kFailColor = 0x000000C8;  // dark red

struct ContrastSpec {
    const char* name;
    const char* caption;
    ColorRole foreground;
    ColorRole background;
};
constexpr std::array<ContrastSpec, 5> kContrastRows{{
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
Verdict ContrastVerdictOf(const ContrastSpec& row, double ratio) {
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

constexpr Rect kTagF{4, 272, 320, 41};
constexpr Rect kBtMem{240, 328, 75, 25};
constexpr Rect kBtRecall{240, 376, 75, 25};
constexpr Rect kRandB{216, 440, 99, 25};

void Place(QWidget* widget, const char* name, Rect rect, int dx = 0, int dy = 0) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(rect.left + dx, rect.top + dy, rect.width, rect.height);
}

/// The bytes of a tag as UTF-8 where they are valid, else as Shift-JIS, else as Latin-1.
QString DecodeTagText(const std::string& bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(view);
    if (!utf8.hasError()) return text;
    QStringDecoder shiftJis("Shift_JIS");
    if (shiftJis.isValid()) {
        text = shiftJis(view);
        if (!shiftJis.hasError()) return text;
    }
    return QString::fromLatin1(view);
}

std::filesystem::path ToPath(const QString& fileName) {
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

}  // namespace

TForm1::TForm1(Desktop& desktop, QWidget* parent) : QMainWindow(parent), desktop_(desktop) {
    static const bool substituted = [] {
        // Debian has no "ＭＳ Ｐゴシック"; IPAPGothic is the proportional gothic of the same
        // metrics.
        QFont::insertSubstitutions(kFontFamily,
                                   {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
        return true;
    }();
    (void)substituted;

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Colvane"));
    BuildControls();
    BuildMenus();
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::BuildControls() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(kClientWidth, kClientHeight);
    client_->setFont(WindowFont(kFontPixels));
    setCentralWidget(client_);

    backP_ = new Panel(client_, true);
    Place(backP_, "BackP", kBackP);
    for (const PreviewSpec& entry : kPreviews) {
        auto* label = new Panel(backP_);
        Place(label, entry.name, {entry.left, entry.top, kPreviewWidth, kPreviewHeight},
              kBackPBorder, kBackPBorder);
        label->setFont(WindowFont(entry.pixels, entry.underline));
        label->setText(QString::fromUtf8(entry.caption));
        label->setFontColor(0);
        previews_[RoleIndex(entry.role)][entry.column] = label;
    }

    for (ColorRole role : kRoles) {
        const std::size_t r = RoleIndex(role);
        const GroupSpec& entry = kGroups[r];
        auto* group = new GroupBox(QString::fromUtf8(entry.caption), client_);
        Place(group, entry.name, {kGroupLeft, entry.top, kGroupWidth, kGroupHeight});
        group->setFlat(true);
        groups_[r] = group;
        int labelNumber = entry.firstLabelPanel;
        for (const MemberSpec& member : kMembers) {
            const std::string name = std::string(entry.prefix) + member.suffix;
            const std::size_t index = ComponentIndex(role, member.channel);
            switch (member.kind) {
                case Kind::NumberBox: {
                    auto* box = new QLineEdit(group);
                    Place(box, name.c_str(), member.rect);
                    box->setAcceptDrops(false);  // a dropped file goes to the window
                    boxes_[index] = box;
                    Bind(box, &QLineEdit::textChanged, [this, index] { txtChange(index); });
                    break;
                }
                case Kind::Slider: {
                    auto* slider = new Slider(group);
                    Place(slider, name.c_str(), member.rect);
                    slider->setRange(0, kFullMaximum);
                    slider->setSingleStep(1);
                    slider->setLargeStep(role == ColorRole::Link ? kLinkStartLargeStep
                                                                 : kFullLargeStep);
                    sliders_[index] = slider;
                    Bind(slider, &QScrollBar::valueChanged, [this] { scBarChange(); });
                    break;
                }
                case Kind::Label: {
                    auto* label = new Panel(group);
                    Place(label, ("Panel" + std::to_string(labelNumber++)).c_str(), member.rect);
                    label->setText(QString::fromUtf8(member.suffix));
                    break;
                }
                case Kind::RandomButton: {
                    auto* button = new QPushButton(QStringLiteral("乱数"), group);
                    Place(button, name.c_str(), member.rect);
                    randomButtons_[r] = button;
                    Bind(button, &QPushButton::clicked, [this, role] { ColorRbClick(role); });
                    break;
                }
                case Kind::Swatch: {
                    auto* swatch = new Panel(group, true);
                    Place(swatch, name.c_str(), member.rect);
                    swatches_[r] = swatch;
                    Bind(swatch, &Panel::clicked, [this, role] { colorPClick(role); });
                    break;
                }
            }
        }
    }

    auto* randB = new QPushButton(QStringLiteral("乱数設定（&R）"), client_);
    Place(randB, "randB", kRandB);
    Bind(randB, &QPushButton::clicked, [this] { randBClick(); });

    tagF_ = new QPlainTextEdit(client_);
    Place(tagF_, "TagF", kTagF);
    tagF_->setReadOnly(true);
    tagF_->setAcceptDrops(false);
    tagF_->viewport()->setAcceptDrops(false);
    tagF_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    tagF_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    tagF_->setWordWrapMode(QTextOption::WordWrap);
    tagF_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tagF_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tagF_->setFrameStyle(QFrame::Box | QFrame::Plain);
    tagF_->setTabChangesFocus(true);
    tagF_->setFocusPolicy(Qt::StrongFocus);

    contrastPanel_ = new QGroupBox(QStringLiteral("コントラスト比"), client_);
    Place(contrastPanel_, "ContrastPanel", kContrastPanel);
    contrastPanel_->setFlat(true);
    for (std::size_t i = 0; i < kContrastRows.size(); ++i) {
        const ContrastSpec& entry = kContrastRows[i];
        const int top = kContrastFirstRow + static_cast<int>(i) * kContrastRowStep;
        auto* name = new Panel(contrastPanel_);
        Place(name, (std::string(entry.name) + "Name").c_str(), kContrastName, 0, top);
        name->setText(QString::fromUtf8(entry.caption));
        name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* ratio = new Panel(contrastPanel_);
        Place(ratio, (std::string(entry.name) + "Ratio").c_str(), kContrastRatio, 0, top);
        ratio->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* verdict = new Panel(contrastPanel_);
        Place(verdict, (std::string(entry.name) + "Verdict").c_str(), kContrastVerdict, 0, top);
        verdict->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        contrastRows_[i] = {ratio, verdict};
    }

    auto* btMem = new QPushButton(QStringLiteral("記憶（&M）"), client_);
    Place(btMem, "btMem", kBtMem);
    Bind(btMem, &QPushButton::clicked, [this] { btMemClick(); });

    btRecall_ = new QPushButton(QStringLiteral("再生（&L）"), client_);
    Place(btRecall_, "btRecall", kBtRecall);
    btRecall_->setEnabled(false);
    Bind(btRecall_, &QPushButton::clicked, [this] { btRecallClick(); });

    for (QPushButton* button : client_->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
    }

    // The focus walk: each group's seven focusable controls, then randB, TagF, btMem, btRecall.
    QWidget* previous = nullptr;
    auto chain = [&previous](QWidget* next) {
        if (previous != nullptr) QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (ColorRole role : kRoles) {
        const std::size_t r = RoleIndex(role);
        chain(boxes_[ComponentIndex(role, 0)]);
        chain(sliders_[ComponentIndex(role, 0)]);
        chain(sliders_[ComponentIndex(role, 1)]);
        chain(boxes_[ComponentIndex(role, 1)]);
        chain(boxes_[ComponentIndex(role, 2)]);
        chain(sliders_[ComponentIndex(role, 2)]);
        chain(randomButtons_[r]);
    }
    chain(randB);
    chain(tagF_);
    chain(btMem);
    chain(btRecall_);
    boxes_[0]->setFocus();
}

void TForm1::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The menus speak Japanese too: in the window's gothic they need no second face for kana.
    bar->setFont(WindowFont(kFontPixels));
    auto menu = [bar](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(QString::fromUtf8(caption));
        m->setFont(bar->font());
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [this](QMenu* m, const char* name, const char* caption, auto handler) {
        QAction* action = m->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        Bind(action, &QAction::triggered, handler);
        return action;
    };
    auto check = [](QAction* action, bool checked) {
        action->setCheckable(true);
        action->setChecked(checked);
        return action;
    };

    QMenu* file = menu("KF1", "ファイル(&F)");
    item(file, "KHTMLO1", "HTMLファイル読み込み(&O)", [this] { KHTMLO1Click(); });
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    item(file, "Exit1", "終了(&X)", [this] { Exit1Click(); });

    QMenu* edit = menu("Edit1", "編集(&E)");
    item(edit, "KP1", "現在の設定をコピー(&C)", [this] { KP1Click(); });
    item(edit, "KPCss", "CSSとしてコピー(&S)", [this] { KPCssClick(); });

    QMenu* convert = menu("C1", "変換（&C）");
    item(convert, "U1", "背景明度アップ(&U)", [this] { U1Click(); });
    item(convert, "D1", "背景明度ダウン（&D）", [this] { D1Click(); });
    item(convert, "C2", "色反転（&C）", [this] { C2Click(); });

    QMenu* view = menu("Show1", "表示(&V)");
    auto viewItem = [&](const char* name, const char* caption, bool checked) {
        return check(item(view, name, caption, [this] { VMenuClick(); }), checked);
    };
    viewItems_[RoleIndex(ColorRole::Text)] = viewItem("VTextMenu", "テキスト(&T)", true);
    viewItems_[RoleIndex(ColorRole::Link)] = viewItem("VLinkMenu", "リンク(&L)", true);
    viewItems_[RoleIndex(ColorRole::Vlink)] = viewItem("VVlinkMenu", "Ｖリンク(&V)", true);
    viewItems_[RoleIndex(ColorRole::Alink)] = viewItem("VAlinkMenu", "Ａリンク(&A)", true);
    bodyMenu_ = viewItem("BODYMenu", "読み込んだBODYタグ(&B)", false);
    contrastMenu_ = viewItem("VContrastMenu", "コントラスト比(&R)", true);

    QMenu* settings = menu("KO1", "設定(&O)");
    QMenu* colorForm = settings->addMenu(QStringLiteral("色形式(&C)"));
    colorForm->setFont(bar->font());
    colorForm->setObjectName(QStringLiteral("KC1"));
    colorForm->menuAction()->setObjectName(QStringLiteral("KC1"));
    auto* modes = new QActionGroup(this);
    modes->setObjectName(QStringLiteral("ColorModeGroup"));
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    menFull_ =
        check(item(colorForm, "menFull", "フルカラー(&F)", [this] { menNNClick(menFull_); }), true);
    menNN_ =
        check(item(colorForm, "menNN", "ＲＧＢ６段階２１６色(&N)", [this] { menNNClick(menNN_); }),
              false);
    modes->addAction(menFull_);
    modes->addAction(menNN_);

    QMenu* help = menu("mHelp", "バージョン情報(&A)");
    item(help, "miAbout", "バージョン情報（&A）", [this] { mHelpClick(); });
    item(help, "miPage", "作者サイト「Tessarin」（&H）", [this] { miPageClick(); });

    openDialog_ = new OpenDialogState(this);
    openDialog_->setObjectName(QStringLiteral("OpenDialog1"));
    openDialog_->filters = {QStringLiteral("HTMLファイル (*.html *.htm)"),
                            QStringLiteral("すべてのファイル (*)")};
    colorDialog_ = new ColorDialogState(this);
    colorDialog_->setObjectName(QStringLiteral("ColorDialog1"));
}

void TForm1::FormCreate() {
    desktop_.SeedRandom();
    setAcceptDrops(true);
    openDialog_->hideReadOnly = true;
    openDialog_->existingFilesOnly = true;
    colorDialog_->fullOpen = true;
    colorDialog_->solidColorOnly = true;
    scheme_ = ColorScheme{};
    ClampColors(scheme_);
    ShowColors();
    updating_ = false;
}

template <class Command>
void TForm1::Guarded(Command&& command) noexcept {
    try {
        command();
    } catch (...) {
        updating_ = false;
        try {
            desktop_.ShowError(ErrorReportText(std::current_exception()));
        } catch (...) {
            // Nothing is left to tell the user with; the program goes on.
        }
    }
}

template <class Sender, class Signal, class Handler>
void TForm1::Bind(Sender* sender, Signal signal, Handler handler) {
    connect(sender, signal, this, [this, handler] { Guarded(handler); });
}

// ---- Control synchronization

void TForm1::scBarChange() {
    if (updating_) return;
    const std::int32_t factor = scheme_.Mode == ColorMode::Rgb216 ? kLevelStep : 1;
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        scheme_.Components[i] = sliders_[i]->value() * factor;
    }
    ClampColors(scheme_);
    ShowColors();
}

void TForm1::txtChange(std::size_t component) {
    if (updating_) return;
    if (!ParseNumberText(boxes_[component]->text())) {
        // Runs this handler again, nested, before the write returns.
        boxes_[component]->setText(QStringLiteral("0"));
    }
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        scheme_.Components[i] = ParseNumberText(boxes_[i]->text()).value_or(0);
    }
    ClampColors(scheme_);
    ShowColors();
}

void TForm1::ShowColors() {
    updating_ = true;
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        const QString text = QString::number(scheme_.Components[i]);
        if (boxes_[i]->text() != text) boxes_[i]->setText(text);
    }
    const bool levels = scheme_.Mode == ColorMode::Rgb216;
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        const std::int32_t component = scheme_.Components[i];
        sliders_[i]->setValue(levels ? LevelOf(component) : component);
    }
    for (ColorRole role : kRoles) {
        const std::size_t r = RoleIndex(role);
        const PackedColor color = scheme_.Composite(role);
        if (role == ColorRole::Back) {
            backP_->setFillColor(color);
        } else {
            previews_[r][0]->setFontColor(color);
            previews_[r][1]->setFontColor(color);
        }
        swatches_[r]->setFillColor(color);
    }
    for (ColorRole role : kRoles) {
        const QString caption = QString::fromStdString(RoleCaption(role, scheme_.Composite(role)));
        groups_[RoleIndex(role)]->setCaption(caption);
    }
    ShowContrast();
    ShowTag(BuildBodyTag(scheme_));
    updating_ = false;
}

void TForm1::ShowContrast() {
    for (std::size_t i = 0; i < kContrastRows.size(); ++i) {
        const ContrastSpec& entry = kContrastRows[i];
        const double ratio =
            ContrastRatio(scheme_.Composite(entry.foreground), scheme_.Composite(entry.background));
        const Verdict verdict = ContrastVerdictOf(entry, ratio);
        const QString ratioText = QString::number(ratio, 'f', 2);
        const QString verdictText = QString::fromUtf8(verdict.word);
        ContrastRow& row = contrastRows_[i];
        if (row.ratio->text() != ratioText) row.ratio->setText(ratioText);
        if (row.verdict->text() != verdictText) row.verdict->setText(verdictText);
        const PackedColor color = verdict.fails ? kFailColor : 0;
        row.ratio->setFontColor(color);
        row.verdict->setFontColor(color);
    }
}

void TForm1::ShowTag(std::string tag) {
    // Every tag has the same length and shape; only the hex digits differ. Replacing just the
    // changed run keeps the box from rebuilding its whole document on every slider step.
    if (tag.size() != shownTag_.size()) {
        tagF_->setPlainText(QString::fromLatin1(tag));
        shownTag_ = std::move(tag);
        return;
    }
    const auto [first, unused] = std::mismatch(tag.begin(), tag.end(), shownTag_.begin());
    if (first == tag.end()) return;
    const auto last = std::mismatch(tag.rbegin(), tag.rend(), shownTag_.rbegin()).first.base();
    QTextCursor cursor(tagF_->document());
    cursor.setPosition(static_cast<int>(first - tag.begin()));
    cursor.setPosition(static_cast<int>(last - tag.begin()), QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromLatin1(&*first, last - first));
    shownTag_ = std::move(tag);
}

void TForm1::ShowColorMode() {
    updating_ = true;
    const bool levels = scheme_.Mode == ColorMode::Rgb216;
    for (Slider* slider : sliders_) slider->setMaximum(levels ? kRgb216Maximum : kFullMaximum);
    for (Slider* slider : sliders_)
        slider->setLargeStep(levels ? kRgb216LargeStep : kFullLargeStep);
    ApplyColorMode(scheme_);
    ClampColors(scheme_);
    ShowColors();
    updating_ = false;
    (levels ? menNN_ : menFull_)->setChecked(true);
}

// ---- Reading the colours of a page

void TForm1::LoadBodyTag(const QString& fileName) {
    const std::optional<std::string> tag = FindBodyTag(ToPath(fileName));
    if (!tag) {
        desktop_.ShowMessage(QStringLiteral("BODYタグが見つかりません！"));
        return;
    }
    if (bodyMenu_->isChecked()) desktop_.ShowFoundTag(DecodeTagText(*tag));
    ApplyBodyTag(scheme_, *tag);
    ClampColors(scheme_);
    ShowColors();
}

void TForm1::WMDropFiles(const QMimeData& mime) {
    QString first;
    for (const QUrl& url : mime.urls()) {
        if (url.isLocalFile()) {
            first = url.toLocalFile();
            break;
        }
    }
    if (!first.isEmpty()) Guarded([this, &first] { LoadBodyTag(first); });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    WMDropFiles(*event->mimeData());
}

// ---- Commands

void TForm1::KHTMLO1Click() {
    if (const std::optional<QString> file = desktop_.ChooseFile(*openDialog_)) LoadBodyTag(*file);
}

void TForm1::Exit1Click() { close(); }

void TForm1::KP1Click() { desktop_.SetClipboardText(tagF_->toPlainText()); }

void TForm1::KPCssClick() { desktop_.SetClipboardText(QString::fromLatin1(BuildCss(scheme_))); }

void TForm1::U1Click() {
    BrightenBack(scheme_);
    ShowColorMode();
}

void TForm1::D1Click() {
    DarkenBack(scheme_);
    ShowColorMode();
}

void TForm1::C2Click() {
    InvertColors(scheme_);
    ShowColorMode();
}

void TForm1::VMenuClick() {
    for (ColorRole role : kRoles) {
        const std::size_t r = RoleIndex(role);
        if (viewItems_[r] == nullptr) continue;
        for (Panel* label : previews_[r]) label->setVisible(viewItems_[r]->isChecked());
    }
    contrastPanel_->setVisible(contrastMenu_->isChecked());
}

void TForm1::menNNClick(QAction* item) {
    item->setChecked(true);
    if (SelectColorMode(scheme_, item == menNN_ ? ColorMode::Rgb216 : ColorMode::Full)) {
        ShowColorMode();
    }
}

void TForm1::mHelpClick() {
    desktop_.ShowMessage(
        QStringLiteral("Colvane バージョン %1").arg(QLatin1String(build::kVersion)));
}

void TForm1::miPageClick() { desktop_.OpenUrl(QUrl(QString::fromLatin1(build::kHomePage))); }

void TForm1::ColorRbClick(ColorRole role) {
    for (std::size_t channel = 0; channel < kChannelCount; ++channel) {
        // With Updating clear, a position that changes runs scBarChange before setValue returns.
        sliders_[ComponentIndex(role, channel)]->setValue(
            desktop_.Random().Draw(scheme_.RandomRange));
    }
}

void TForm1::randBClick() {
    for (QPushButton* button : randomButtons_) button->click();
}

void TForm1::btMemClick() {
    SaveScheme(scheme_, saved_);
    btRecall_->setEnabled(true);
}

void TForm1::btRecallClick() {
    if (!desktop_.ConfirmRestore()) return;
    RestoreScheme(saved_, scheme_);
    ShowColorMode();
}

void TForm1::colorPClick(ColorRole role) {
    const std::optional<QColor> chosen = desktop_.ChooseColor(*colorDialog_);
    if (!chosen) return;
    colorDialog_->color = *chosen;
    const PackedColor packed = PackColor(static_cast<std::uint32_t>(chosen->red()),
                                         static_cast<std::uint32_t>(chosen->green()),
                                         static_cast<std::uint32_t>(chosen->blue()));
    SetRoleHex(scheme_, role, static_cast<HexColor>(SwapRedBlue(packed)));
    ClampColors(scheme_);
    ShowColors();
}

}  // namespace colvane
