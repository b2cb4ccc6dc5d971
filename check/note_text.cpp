#include "check/note_text.h"

#include "page_style/page_colors.h"

namespace colvane {
namespace {

std::string_view Words(NoteKind kind) {
    switch (kind) {
        case NoteKind::FileCut:
            static_assert(kMaxPageFileSize == std::size_t{32} << 20, "the note names the size");
            return "大きすぎるため先頭の 32 MiB だけ読みました";
        case NoteKind::PageCut: return "ページが大きすぎるため先頭の一部だけ読みました";
        case NoteKind::SheetValuesCut: return "値が多すぎるスタイルシートは途中までだけ読みました";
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
    }
    return {};
}

}  // namespace

std::string NoteText(const PageNote& note) {
    std::string text(Words(note.kind));
    if (!note.subject.empty()) text += ": " + note.subject;
    return text;
}

}  // namespace colvane
