#include "window/page_import.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include "check/note_text.h"

namespace colvane {

std::filesystem::path ToPath(const QString& fileName) {
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

QString PageNotesText(const PageNotes& notes) {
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
