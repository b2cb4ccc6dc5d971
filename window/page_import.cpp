#include "window/page_import.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include "check/note_text.h"
#include "page_style/text_rating.h"

namespace colvane {

std::filesystem::path ToPath(const QString& fileName) {
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

PageImport ReadPageImport(const std::filesystem::path& file) {
    PageImport page;
    try {
        PageFile bytes;
        (void)bytes.Read(file);
        for (const PageNote& note : bytes.Notes()) {
            if (note.kind == NoteKind::EmptyFile || note.kind == NoteKind::BinaryFile) {
                page.refused.push_back(note);
            }
        }
        PageReadOptions options;
        options.elements = true;
        if (page.refused.empty()) page.schemes = ReadPageSchemes(file, nullptr, options);
    } catch (...) {
        page.failure = std::current_exception();
    }
    return page;
}

QString PageNotesText(const PageNotes& notes) {
    QString text = PageNotesText(notes.list());
    if (notes.unlisted() > 0) {
        text += QLatin1Char('\n') + QString::fromStdString(UnlistedNotesText(notes.unlisted()));
    }
    return text;
}

QString PageNotesText(const std::vector<PageNote>& notes) {
    QStringList lines;
    for (const PageNote& note : notes) lines.push_back(QString::fromStdString(NoteText(note)));
    return lines.join(QLatin1Char('\n'));
}

QString FailingElementsText(const PageSchemes& read, ContrastLevel level, ColorVision vision) {
    const TextRatingOptions options{level, vision, false};
    QStringList counts;
    const auto add = [&](const char* scheme, const PageColors& page) {
        const std::size_t failing = CountFailingElements(page.elements, options);
        if (failing > 0) {
            counts.push_back(
                QStringLiteral("%1配色 %2 個").arg(QString::fromUtf8(scheme)).arg(failing));
        }
    };
    add("ライト", read.light);
    if (read.hasDarkScheme) add("ダーク", read.dark);
    if (counts.isEmpty()) return {};
    return QStringLiteral(
               "%1のコントラスト比に届かない文字要素があります: %2（ページは5色のほかにも色を"
               "使っています。colvane-check で一覧できます）")
        .arg(level == ContrastLevel::AAA ? QStringLiteral("AAA") : QStringLiteral("AA"),
             counts.join(QStringLiteral("、")));
}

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

}  // namespace colvane
