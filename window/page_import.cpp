#include "window/page_import.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include "check/note_text.h"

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
        if (page.refused.empty()) page.schemes = ReadPageSchemes(file);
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
