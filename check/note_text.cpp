#include "check/note_text.h"

#include "page_style/css_math.h"
#include "page_style/markup_filter.h"
#include "page_style/page_colors.h"
#include "page_style/page_document.h"
#include "page_style/selectors.h"
#include "page_style/sheet_loader.h"

namespace colvane {
namespace {

std::string_view Words(NoteKind kind) {
    switch (kind) {
        case NoteKind::FileCut:
            static_assert(kMaxPageFileSize == std::size_t{32} << 20, "the note names the size");
            return "大きすぎるため先頭の 32 MiB だけ読みました";
        case NoteKind::PageCut:
            return "HTML の解析に使えるメモリの上限に達したため、ページの先頭の一部だけ読みました";
        case NoteKind::SheetValuesCut:
            static_assert(css::kMaxSheetValues == std::size_t{4} << 20, "the note names the limit");
            return "値が多すぎるスタイルシートは上限（419万個、またはスタイルシートの使える"
                   "メモリ）までだけ読みました";
        case NoteKind::SheetNotLocal: return "ローカルにないスタイルシートは読み込みません";
        case NoteKind::SheetMissing: return "スタイルシートが見つかりません";
        case NoteKind::SheetUnreadable: return "スタイルシートを読み込めません";
        case NoteKind::ImportTooDeep: return "入れ子の深すぎる @import は読み込みません";
        case NoteKind::TooManyImports: return "@import が多すぎるため残りは読み込みません";
        case NoteKind::ImportCycle: return "循環する @import は読み込みません";
        case NoteKind::BackgroundImage: return "背景画像は色として扱いません";
        case NoteKind::EmptyFile: return "空のファイルです";
        case NoteKind::BinaryFile: return "バイナリファイルのようです（NULバイトを含みます）";
        case NoteKind::BodyOverCanvas:
            return "body は html と別の背景色を塗っています（テキストは body の背景で評価）";
        case NoteKind::MatchingCut:
            static_assert(css::kMaxMatchSteps == 25'000'000, "the note names the limit");
            return "セレクタの照合が上限（2500万手順）に達したため、残りの照合を打ち切りました";
        case NoteKind::SheetOutsideSite: return "サイトの外のファイルは読みません";
        case NoteKind::ElementsCut:
            static_assert(css::kMaxDocumentElements == 200'000, "the note names the limit");
            return "要素の入れ子が深すぎるか要素が多すぎる（20万超、または小さなタグばかりの"
                   "ページでメモリの上限に達した）ため、その先の要素は読みませんでした";
        case NoteKind::SheetsOverBudget:
            static_assert(kReadingMemory == 100'000'000 && kReadingMemoryPerInputByte == 10 &&
                              kMinSheetMemory == std::size_t{24} << 20,
                          "the note names the limit");
            return "スタイルシートの使うメモリが上限（100 MB とページとシートの10倍から"
                   "ページ自体の使う分を除いた量、少なくとも 24 MiB）に達したため読み込みません";
        case NoteKind::MarkupTooDeep:
            static_assert(css::kMaxNestingDepth == 256, "the note names the limit");
            return "入れ子が 256 段を超える要素はテキストとして読みました";
        case NoteKind::VarTooDeep:
            return "var() "
                   "の参照が深すぎるか大きすぎるため、値を無効（未設定と同じ）として扱いました";
        case NoteKind::SelectorTooDeep:
            return "入れ子が深すぎるか長すぎるセレクタの規則は読みません";
        case NoteKind::ColorTooDeep:
            static_assert(css::kMaxMathNesting == 32, "the note names the limit");
            return "関数の入れ子が 32 段を超える色の値は読みません";
    }
    return {};
}

}  // namespace

std::string NoteText(const PageNote& note) {
    std::string text(Words(note.kind));
    if (!note.subject.empty()) text += ": " + note.subject;
    return text;
}

std::string UnlistedNotesText(std::size_t count) { return "ほか " + std::to_string(count) + " 件"; }

}  // namespace colvane
