// Decoders into UTF-8. windows-1252, the fallback of most pages that declare nothing, is decoded
// here by its table, as are UTF-16, x-user-defined and replacement; the other legacy encodings go
// through glibc's iconv under the name of the glibc converter closest to the encoding.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "page_style/ascii.h"
#include "page_style/text_encoding.h"

namespace colvane::css {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

/// Output is made in pieces of this size, so that a cut text never takes more than its limit.
constexpr std::size_t kPiece = 64u << 10;

/// Collects decoded UTF-8 up to a limit.
class Output {
  public:
    Output(std::size_t limit, std::size_t expected) : limit_(limit) {
        text_.reserve(std::min(expected, limit));
    }

    /// Appends a code point; false once the limit is reached.
    bool Add(std::uint32_t cp) {
        const std::size_t before = text_.size();
        AppendUtf8(text_, cp);
        return Fits(before);
    }
    /// Appends UTF-8 made of whole characters; false once the limit is reached.
    bool Add(std::string_view utf8) {
        const std::size_t before = text_.size();
        if (before + utf8.size() > limit_) {
            std::size_t size = limit_ - before;
            // Back off to the start of the character the limit falls in.
            while (size > 0 && (static_cast<unsigned char>(utf8[size]) & 0xC0) == 0x80) --size;
            text_.append(utf8.substr(0, size));
            cut_ = true;
            return false;
        }
        text_.append(utf8);
        return true;
    }

    DecodedText Finish(Encoding encoding) && { return {std::move(text_), encoding, cut_}; }

  private:
    bool Fits(std::size_t before) {
        if (text_.size() <= limit_) return true;
        text_.resize(before);
        cut_ = true;
        return false;
    }

    std::string text_;
    std::size_t limit_;
    bool cut_ = false;
};

/// windows-1252's bytes 0x80 to 0x9F; the others are the code points of the same value.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

DecodedText DecodeSingleByte(std::string_view bytes, Encoding encoding, std::size_t limit) {
    Output out(limit, bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        std::uint32_t cp = byte;
        if (encoding == Encoding::Windows1252 && byte >= 0x80 && byte < 0xA0) {
            cp = kWindows1252High[byte - 0x80];
        } else if (encoding == Encoding::XUserDefined && byte >= 0x80) {
            cp = 0xF780 + byte - 0x80;
        }
        if (!out.Add(cp)) break;
    }
    return std::move(out).Finish(encoding);
}

DecodedText DecodeUtf16(std::string_view bytes, bool bigEndian, std::size_t limit) {
    Output out(limit, bytes.size() + bytes.size() / 2);
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
        const auto second = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1]));
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    const auto isHigh = [](std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    const auto isLow = [](std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    const Encoding encoding = bigEndian ? Encoding::Utf16Be : Encoding::Utf16Le;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t code = unit(i);
        std::uint32_t cp = code;
        if (isHigh(code) && i + 3 < bytes.size() && isLow(unit(i + 2))) {
            cp = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (isHigh(code) || isLow(code)) {
            cp = kReplacement;
        }
        if (!out.Add(cp)) return std::move(out).Finish(encoding);
    }
    if (i < bytes.size()) out.Add(kReplacement);  // half a unit at the end
    return std::move(out).Finish(encoding);
}

/// glibc's converter for each encoding that iconv decodes.
const char* IconvName(Encoding encoding) {
    switch (encoding) {
        case Encoding::Ibm866: return "IBM866";
        case Encoding::Iso8859_2: return "ISO-8859-2";
        case Encoding::Iso8859_3: return "ISO-8859-3";
        case Encoding::Iso8859_4: return "ISO-8859-4";
        case Encoding::Iso8859_5: return "ISO-8859-5";
        case Encoding::Iso8859_6: return "ISO-8859-6";
        case Encoding::Iso8859_7: return "ISO-8859-7";
        case Encoding::Iso8859_8:
        case Encoding::Iso8859_8I: return "ISO-8859-8";
        case Encoding::Iso8859_10: return "ISO-8859-10";
        case Encoding::Iso8859_13: return "ISO-8859-13";
        case Encoding::Iso8859_14: return "ISO-8859-14";
        case Encoding::Iso8859_15: return "ISO-8859-15";
        case Encoding::Iso8859_16: return "ISO-8859-16";
        case Encoding::Koi8R: return "KOI8-R";
        case Encoding::Koi8U: return "KOI8-U";
        case Encoding::Macintosh: return "MACINTOSH";
        case Encoding::Windows874: return "CP874";
        case Encoding::Windows1250: return "CP1250";
        case Encoding::Windows1251: return "CP1251";
        case Encoding::Windows1253: return "CP1253";
        case Encoding::Windows1254: return "CP1254";
        case Encoding::Windows1255: return "CP1255";
        case Encoding::Windows1256: return "CP1256";
        case Encoding::Windows1257: return "CP1257";
        case Encoding::Windows1258: return "CP1258";
        case Encoding::XMacCyrillic: return "MAC-CYRILLIC";
        // The GBK decoder is the gb18030 one.
        case Encoding::Gbk:
        case Encoding::Gb18030: return "GB18030";
        case Encoding::Big5: return "BIG5-HKSCS";
        case Encoding::EucJp: return "EUC-JP-MS";
        case Encoding::Iso2022Jp: return "ISO-2022-JP";
        // Browsers' Shift_JIS and EUC-KR are Windows' code pages 932 and 949.
        case Encoding::ShiftJis: return "CP932";
        case Encoding::EucKr: return "CP949";
        default: return nullptr;
    }
}

/// Decodes through iconv: a byte that does not decode becomes U+FFFD and decoding goes on from the
/// byte after it; a sequence cut off by the end becomes one U+FFFD.
DecodedText DecodeWithIconv(std::string_view bytes, Encoding encoding, std::size_t limit) {
    iconv_t converter = iconv_open("UTF-8", IconvName(encoding));
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        // No such converter in this C library: each byte beyond ASCII is unreadable.
        Output out(limit, bytes.size());
        for (const char c : bytes) {
            if (!out.Add(static_cast<unsigned char>(c) < 0x80 ? static_cast<unsigned char>(c)
                                                              : kReplacement))
                break;
        }
        return std::move(out).Finish(encoding);
    }
    Output out(limit, bytes.size() * 2);
    std::string piece(kPiece, '\0');
    char* in = const_cast<char*>(bytes.data());  // iconv's interface; it only reads
    std::size_t inLeft = bytes.size();
    bool more = true;
    while (more && inLeft > 0) {
        char* next = piece.data();
        std::size_t room = piece.size();
        const std::size_t done = iconv(converter, &in, &inLeft, &next, &room);
        const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
        more = out.Add(std::string_view(piece.data(), piece.size() - room));
        if (!more) break;
        if (error == EILSEQ) {
            more = out.Add(kReplacement);
            ++in;
            --inLeft;
        } else if (error == EINVAL) {
            more = out.Add(kReplacement);
            inLeft = 0;
        } else if (error != 0 && error != E2BIG) {
            break;
        }
    }
    iconv_close(converter);
    return std::move(out).Finish(encoding);
}

}  // namespace

DecodedText DecodeText(std::string bytes, Encoding encoding, std::size_t limit) {
    switch (encoding) {
        case Encoding::Utf8:
            if (bytes.size() > limit) return {bytes.substr(0, limit), encoding, true};
            return {std::move(bytes), encoding, false};
        case Encoding::Windows1252:
        case Encoding::XUserDefined: return DecodeSingleByte(bytes, encoding, limit);
        case Encoding::Utf16Be: return DecodeUtf16(bytes, true, limit);
        case Encoding::Utf16Le: return DecodeUtf16(bytes, false, limit);
        case Encoding::Replacement:
            // The whole text is one error: these encodings are read as nothing but it.
            return {bytes.empty() ? std::string() : std::string("\xEF\xBF\xBD"), encoding, false};
        default: return DecodeWithIconv(bytes, encoding, limit);
    }
}

}  // namespace colvane::css
