// colvane-check: rates the colours of web pages, style sheets and whole sites as Colvane's
// contrast panel does, for people on a terminal and for CI.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/exclude.h"
#include "check/page_check.h"
#include "check/report.h"
#include "check/site_walk.h"
#include "html_import/body_tag_reader.h"
#include "page_style/page_colors.h"
#include "page_style/site_files.h"

namespace colvane::check {
namespace {

constexpr std::string_view kProgram = "colvane-check";

enum ExitStatus { kAllMet = 0, kFallsShort = 1, kTrouble = 2 };

constexpr std::string_view kHelp =
    R"(使い方: colvane-check [オプション]... パス...
Webページ（HTML）とスタイルシート（CSS）が実際に表示する背景・テキスト・リンク・
Ｖリンク・Ａリンクの5色を、ライトとダークの配色ごとに読み、Colvaneのコントラスト比
パネルと同じ7組のコントラスト比を判定します。

パスにはHTMLかCSSのファイル、またはフォルダを指定します。フォルダは中を再帰的に
たどり、*.html *.htm *.xhtml を名前順に調べます（*.css は --css を付けたときだけ。
パスに直接指定したCSSファイルは常に調べます）。「-」は標準入力からHTMLページを1つ
読みます（1回だけ。相対パスのスタイルシートは現在のフォルダから探します）。

判定:
  テキストとリンクは背景に対してAAで4.5:1、AAAで7:1。リンクはテキストに対して3:1
  （その状態のリンクに下線がないときだけ。下線があれば「参考」として示すだけ）。
  ページにダークの配色があれば両方を判定し、どちらかが届かなければ不適合です。
  背景画像・不透明度・フィルターなどで色を読み切れないページは、届いていても
  「要確認」とし、別に数えます。最後に合計の行（ファイル数、適合、不適合、要確認、
  読めない）を出力します。

オプション:
      --format 形式    text（既定）, json（1ファイル・1配色につき1行のJSON、JSON Lines）,
                       github（GitHub Actions の ::error 注釈）で出力する
      --json           --format json と同じ
      --level AA|AAA   目標の水準（既定: AA）
      --vision 色覚    normal（既定）, protan（1型色覚）, deutan（2型色覚）,
                       tritan（3型色覚）, achromat（1色覚）の見え方で判定する
      --scheme 配色    both（既定。ダークの配色がないページはライトだけ）, light, dark
      --strict-links   下線のあるリンクにもテキストとの3:1を求める
      --css            フォルダの中のCSSファイルも調べる
      --exclude パターン
                       フォルダからの相対パスがパターンに合うファイルとフォルダを除く
                       （.gitignore と同じ書き方。例: 'vendor/*' '*.min.css'。繰り返し可）
      --fix            目標に届かないファイルに、目標を満たす最小の変更を
                       CSSのルールとして示す。ページに加えて読み直し、ページの規則に
                       負けるときはセレクタを強めます（最後の手段として !important）。
                       ダークの配色があるページには両方の配色を1つのブロックで示す
      --fix-method hue|least
                       hue（既定）は色相を保つ、least は最小の変化
                       （色相も変わりうる）で調整する
      --lock 色,...    変えない色: text, link, vlink, alink をコンマで区切る
      --move-background
                       背景色のままでは目標に届かないとき、背景色も最小限変える
      --root フォルダ  サイトのルート。リンクと @import のスタイルシートはこの中
                       からだけ読み、「/」で始まるアドレスはここから探す（既定:
                       指定したフォルダ、ファイルや「-」では現在のフォルダ）
  -q, --quiet          目標に届かないファイルと合計の行だけを出力する
  -h, --help           この説明を表示して終了する
      --version        バージョンを表示して終了する

終了ステータス:
  0  すべてのファイルが目標を満たした（要確認を含む）
  1  目標に届かないファイルがあった
  2  読めないファイルがあった、ページのないフォルダがあった、
     またはオプションが正しくない

端末への出力は色分けします（環境変数 NO_COLOR があるときはしません）。
詳しくは man colvane-check をご覧ください。
)";

/// Writes a diagnostic after what standard output holds so far, so both keep their order in a log.
void Complain(std::string_view subject, std::string_view text) {
    std::fflush(stdout);
    std::string line(kProgram);
    line += ": ";
    if (!subject.empty()) line.append(PrintableText(subject)).append(": ");
    line.append(text).append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

/// Whether text output gets terminal colours: standard output is a terminal that can show them,
/// and NO_COLOR is not set (https://no-color.org: set and not empty).
bool ColorsWanted() {
    if (::isatty(STDOUT_FILENO) == 0) return false;
    const char* noColor = std::getenv("NO_COLOR");
    if (noColor != nullptr && *noColor != '\0') return false;
    const char* term = std::getenv("TERM");
    return term == nullptr || std::string_view(term) != "dumb";
}

enum class Format : std::uint8_t { Text, Json, Github };

struct Settings {
    CheckOptions check;
    Format format = Format::Text;
    bool quiet = false;
    bool styleSheets = false;  // rate the CSS files found in folders
    ExcludePatterns excludes;
    std::string root;  // --root; empty for none
    std::vector<std::string> paths;
};

/// Whether a path that does not exist is written as a URL: a scheme, then "://".
bool LooksLikeUrl(std::string_view path) {
    const std::size_t colon = path.find("://");
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(path[0])) return false;
    return std::all_of(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

class Checker : public WalkVisitor {
  public:
    explicit Checker(const Settings& settings)
        : settings_(settings), colored_(settings.format == Format::Text && ColorsWanted()) {}

    void CheckPath(const std::string& path) {
        std::error_code folderError;
        const bool folder = path != "-" && std::filesystem::is_directory(path, folderError);
        try {
            site_ = SiteOf(folder ? path : std::string());
        } catch (...) {
            ReportFailure(settings_.root.empty() ? path : settings_.root, std::current_exception());
            return;
        }
        if (path == "-") {
            CheckBytes(
                path, [this] { return file_.ReadStandardInput(); }, std::filesystem::current_path(),
                false);
            return;
        }
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (!std::filesystem::exists(status) && LooksLikeUrl(path)) {
            ReportError(path, {"url",
                               "URLは読めません。サイトをローカルのフォルダに置いて、その"
                               "フォルダかファイルを指定してください"});
        } else if (std::filesystem::is_directory(status)) {
            folder_ = path;
            const std::size_t before = found_;
            skippedSheets_ = 0;
            WalkFolder(path, *this);
            if (found_ == before) {
                ReportError(path, {"no-pages", skippedSheets_ > 0
                                                   ? "HTMLファイルがありません（CSSファイルは "
                                                     "--css を付けると調べます）"
                                                   : "HTMLファイルもCSSファイルもありません"});
            }
        } else {
            Check(path);
        }
    }

    void File(const std::filesystem::path& file) override {
        if (!settings_.styleSheets && IsStyleSheetName(file.filename().native())) {
            ++skippedSheets_;
            return;
        }
        ++found_;
        Check(file);
    }

    void Failure(const std::filesystem::path& path, int error) override {
        ++found_;
        ReportFailure(path.native(), std::make_exception_ptr(FileError(error, path)));
    }

    void Cycle(const std::filesystem::path& link) override {
        Complain(link.native(), "フォルダへの循環するリンクのため読み飛ばしました");
    }

    bool Skips(const std::filesystem::path& path, bool folder) override {
        if (settings_.excludes.empty()) return false;
        std::string_view relative = path.native();
        relative.remove_prefix(std::min(relative.size(), folder_.size()));
        while (relative.starts_with('/')) relative.remove_prefix(1);
        return settings_.excludes.Excludes(relative, folder);
    }

    /// Writes the summary line (not into JSON Lines); the exit status.
    int Finish() {
        if (settings_.format != Format::Json) Print(SummaryText(summary_));
        if (trouble_) return kTrouble;
        return summary_.failed > 0 ? kFallsShort : kAllMet;
    }

  private:
    void Check(const std::filesystem::path& file) {
        CheckBytes(
            file.native(), [this, &file] { return file_.Read(file); }, file.parent_path(),
            IsStyleSheetName(file.filename().native()));
    }

    template <typename ReadBytes>
    void CheckBytes(const std::string& name, ReadBytes read, const std::filesystem::path& base,
                    bool isStyleSheet) {
        try {
            PageSource source;
            source.bytes = read();
            source.baseFolder = base;
            source.isStyleSheet = isStyleSheet;
            source.name = std::filesystem::path(name).filename().string();
            source.cache = &cache_;
            source.files = site_.get();
            source.fileNotes = file_.Notes();
            const PageCheck check = CheckPage(source, settings_.check);
            const Verdict verdict = check.verdict();
            summary_.Add(verdict);
            if (settings_.quiet && verdict != Verdict::Fail) return;
            switch (settings_.format) {
                case Format::Text: Print(TextReport(name, check, settings_.check, colored_)); break;
                case Format::Json: Print(JsonReport(name, check, settings_.check)); break;
                case Format::Github: Print(GithubReport(name, check, settings_.check)); break;
            }
        } catch (...) {
            ReportFailure(name, std::current_exception());
        }
    }

    void ReportFailure(const std::string& name, std::exception_ptr failure) {
        ++summary_.files;
        ++summary_.unreadable;
        ReportError(name, ErrorOf(std::move(failure)));
    }

    void ReportError(const std::string& name, const CheckError& error) {
        trouble_ = true;
        if (settings_.format == Format::Json) Print(JsonError(name, error));
        if (settings_.format == Format::Github) Print(GithubError(name, error));
        Complain(name, error.text);
    }

    /// The files a page may have read: below --root, else below the folder named, else below the
    /// current folder.
    std::unique_ptr<css::SiteFileSystem> SiteOf(const std::string& folder) const {
        if (!settings_.root.empty()) {
            return std::make_unique<css::SiteFileSystem>(settings_.root,
                                                         css::SiteFileSystem::Slash::FromRoot);
        }
        return std::make_unique<css::SiteFileSystem>(folder.empty() ? "." : folder);
    }

    const Settings& settings_;
    const bool colored_;
    std::unique_ptr<css::SiteFileSystem> site_;
    PageFile file_;
    StyleSheetCache cache_;
    std::string folder_;             // the folder being walked, as it was named
    std::size_t found_ = 0;          // files and failures met in folders
    std::size_t skippedSheets_ = 0;  // CSS files left out of the folder being walked
    Summary summary_;
    bool trouble_ = false;
};

/// The message for options that CLI11 could not take, in the program's Japanese.
std::string OptionErrorText(const CLI::ParseError& error) {
    const std::string detail = error.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        return "オプションに値がありません: " + detail.substr(0, detail.find(':'));
    }
    return "オプションが正しくありません (" + detail + ")";
}

/// The value of a word option, or nothing after a message when it is none of the words.
template <typename Value, std::size_t N>
std::optional<Value> WordValue(std::string_view option, std::string_view text,
                               const std::array<std::pair<std::string_view, Value>, N>& words) {
    const auto same = [](char a, char b) { return (a | 0x20) == (b | 0x20) && std::isalpha(a); };
    std::string choices;
    for (const auto& [word, value] : words) {
        if (std::equal(word.begin(), word.end(), text.begin(), text.end(), same)) return value;
        choices.append(choices.empty() ? "" : ", ").append(word);
    }
    Complain({}, std::string(option) + " の値が正しくありません: " + PrintableText(text) + "（" +
                     choices + " のどれか）");
    return std::nullopt;
}

constexpr std::array<std::pair<std::string_view, ContrastLevel>, 2> kLevels{{
    {"AA", ContrastLevel::AA},
    {"AAA", ContrastLevel::AAA},
}};
constexpr std::array<std::pair<std::string_view, Format>, 3> kFormats{{
    {"text", Format::Text},
    {"json", Format::Json},
    {"github", Format::Github},
}};
constexpr std::array<std::pair<std::string_view, SchemeChoice>, 3> kSchemes{{
    {"both", SchemeChoice::Both},
    {"light", SchemeChoice::Light},
    {"dark", SchemeChoice::Dark},
}};
constexpr std::array<std::pair<std::string_view, FixMethod>, 2> kMethods{{
    {"hue", FixMethod::KeepHue},
    {"least", FixMethod::LeastChange},
}};
/// The colours that --lock can keep; the background stays unless --move-background.
constexpr std::array<std::pair<std::string_view, ColorRole>, 4> kLockable{{
    {"text", ColorRole::Text},
    {"link", ColorRole::Link},
    {"vlink", ColorRole::Vlink},
    {"alink", ColorRole::Alink},
}};
constexpr std::array<std::pair<std::string_view, ColorVision>, 5> kVisions{{
    {"normal", ColorVision::Normal},
    {"protan", ColorVision::Protan},
    {"deutan", ColorVision::Deutan},
    {"tritan", ColorVision::Tritan},
    {"achromat", ColorVision::Achromat},
}};

void HintAtHelp() { Complain({}, "使い方は colvane-check --help で表示します"); }

int Run(int argc, char** argv) {
    Settings settings;
    CLI::App app{"", std::string(kProgram)};
    app.set_help_flag();
    bool help = false;
    bool version = false;
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);
    bool json = false;
    app.add_flag("--json", json);
    app.add_flag("-q,--quiet", settings.quiet);
    app.add_flag("--fix", settings.check.fix);
    app.add_flag("--strict-links", settings.check.strictLinks);
    app.add_flag("--css", settings.styleSheets);
    std::string format = "text";
    std::string level = "AA";
    std::string vision = "normal";
    std::string scheme = "both";
    std::string method = "hue";
    std::vector<std::string> locks;
    std::vector<std::string> excludes;
    app.add_option("--format", format);
    app.add_option("--level", level);
    app.add_option("--vision", vision);
    app.add_option("--scheme", scheme);
    app.add_option("--exclude", excludes)->allow_extra_args(false);
    app.add_option("--fix-method", method);
    app.add_option("--lock", locks)->delimiter(',')->allow_extra_args(false);
    app.add_flag("--move-background", settings.check.fixOptions.moveBackground);
    app.add_option("--root", settings.root);
    app.add_option("paths", settings.paths);
    app.allow_extras();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        Complain({}, OptionErrorText(error));
        HintAtHelp();
        return kTrouble;
    }
    // Extras are unknown options, and whatever follows "--", which names files.
    bool afterDashes = false;
    for (const std::string& extra : app.remaining()) {
        if (!afterDashes && extra == "--") {
            afterDashes = true;
        } else if (afterDashes || extra == "-" || !extra.starts_with('-')) {
            settings.paths.push_back(extra);
        } else {
            Complain({}, "不明なオプションです: " + PrintableText(extra));
            HintAtHelp();
            return kTrouble;
        }
    }
    const std::optional<ContrastLevel> levelValue = WordValue("--level", level, kLevels);
    const std::optional<ColorVision> visionValue = WordValue("--vision", vision, kVisions);
    const std::optional<FixMethod> methodValue = WordValue("--fix-method", method, kMethods);
    const std::optional<Format> formatValue = WordValue("--format", format, kFormats);
    const std::optional<SchemeChoice> schemeValue = WordValue("--scheme", scheme, kSchemes);
    bool wrong = !levelValue || !visionValue || !methodValue || !formatValue || !schemeValue;
    if (json && formatValue && app.count("--format") > 0 && *formatValue != Format::Json) {
        Complain({}, "--json は --format json と同じです。--format " + PrintableText(format) +
                         " と一緒には指定できません");
        wrong = true;
    }
    for (const std::string& lock : locks) {
        const std::optional<ColorRole> role = WordValue("--lock", lock, kLockable);
        if (role) settings.check.fixOptions.locked[RoleIndex(*role)] = true;
        wrong = wrong || !role;
    }
    if (!settings.check.fix &&
        (app.count("--fix-method") + app.count("--lock") + app.count("--move-background")) > 0) {
        Complain({}, "--fix-method, --lock, --move-background は --fix と一緒に指定してください");
        wrong = true;
    }
    if (wrong) {
        HintAtHelp();
        return kTrouble;
    }
    settings.check.level = *levelValue;
    settings.check.vision = *visionValue;
    settings.check.fixOptions.method = *methodValue;
    settings.check.schemes = *schemeValue;
    settings.format = json ? Format::Json : *formatValue;
    settings.excludes = ExcludePatterns(excludes);
    if (help) {
        Print(std::string(kHelp));
        return kAllMet;
    }
    if (version) {
        Print(std::string(kProgram) + " (Colvane) " + COLVANE_VERSION + "\n");
        return kAllMet;
    }
    if (settings.paths.empty()) {
        Complain({}, "調べるファイルかフォルダを指定してください");
        HintAtHelp();
        return kTrouble;
    }
    if (std::count(settings.paths.begin(), settings.paths.end(), "-") > 1) {
        Complain({}, "標準入力（-）は1回だけ指定できます");
        HintAtHelp();
        return kTrouble;
    }
    Checker checker(settings);
    for (const std::string& path : settings.paths) checker.CheckPath(path);
    const int status = checker.Finish();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        Complain({}, FailureReportText(std::make_exception_ptr(FileError(errno, "-"))));
        return kTrouble;
    }
    return status;
}

}  // namespace
}  // namespace colvane::check

int main(int argc, char** argv) {
    try {
        return colvane::check::Run(argc, argv);
    } catch (...) {
        colvane::check::Complain({}, colvane::FailureReportText(std::current_exception()));
        return colvane::check::kTrouble;
    }
}
