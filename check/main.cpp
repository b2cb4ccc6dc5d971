// colvane-check: rates the colours of web pages, style sheets and whole sites as Colvane's
// contrast panel does, for people on a terminal and for CI.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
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

#include "check/page_check.h"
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
Ｖリンク・Ａリンクの5色を読み、Colvaneのコントラスト比パネルと同じ7組の
コントラスト比を判定します。

パスにはHTMLかCSSのファイル、またはフォルダを指定します。フォルダは中を再帰的に
たどり、*.html *.htm *.xhtml *.css を名前順に調べます。「-」は標準入力から
HTMLページを1つ読みます（相対パスのスタイルシートは現在のフォルダから探します）。

オプション:
      --json           1ファイルにつき1行のJSONオブジェクトを出力する（JSON Lines）
      --level AA|AAA   目標の水準（既定: AA）。テキストとリンクは背景に対して
                       AAで4.5:1、AAAで7:1。リンクはテキストに対して常に3:1
      --vision 色覚    normal（既定）, protan（1型色覚）, deutan（2型色覚）,
                       tritan（3型色覚）, achromat（1色覚）の見え方で判定する
      --fix            目標に届かないファイルに、目標を満たす最小の変更を
                       CSSのルールとして示す（背景色は変えない）
      --fix-method hue|least
                       hue（既定）は色相を保つ、least は最小の変化
                       （色相も変わりうる）で調整する
      --lock 色,...    変えない色: text, link, vlink, alink をコンマで区切る
      --move-background
                       背景色のままでは目標に届かないとき、背景色も最小限変える
      --root フォルダ  サイトのルート。リンクと @import のスタイルシートはこの中
                       からだけ読み、「/」で始まるアドレスはここから探す（既定:
                       指定したフォルダ、ファイルや「-」では現在のフォルダ）
  -q, --quiet          目標に届かないファイルだけを出力する
  -h, --help           この説明を表示して終了する
      --version        バージョンを表示して終了する

終了ステータス:
  0  すべてのファイルが目標を満たした
  1  目標に届かないファイルがあった
  2  読めないファイルがあった、またはオプションが正しくない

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

struct Settings {
    CheckOptions check;
    bool json = false;
    bool quiet = false;
    std::string root;  // --root; empty for none
    std::vector<std::string> paths;
};

class Checker : public WalkVisitor {
  public:
    explicit Checker(const Settings& settings)
        : settings_(settings), colored_(!settings.json && ColorsWanted()) {}

    void CheckPath(const std::string& path) {
        std::error_code error;
        const bool folder = path != "-" && std::filesystem::is_directory(path, error);
        try {
            site_ = SiteOf(folder ? path : std::string());
        } catch (...) {
            Report(settings_.root.empty() ? path : settings_.root, std::current_exception());
            return;
        }
        if (path == "-") {
            CheckBytes(
                path, [this] { return file_.ReadStandardInput(); }, std::filesystem::current_path(),
                false);
            return;
        }
        if (folder) {
            const std::size_t before = found_;
            WalkFolder(path, *this);
            if (found_ == before) Complain(path, "HTMLファイルもCSSファイルもありません");
        } else {
            File(path);
        }
    }

    void File(const std::filesystem::path& file) override {
        ++found_;
        CheckBytes(
            file.native(), [this, &file] { return file_.Read(file); }, file.parent_path(),
            IsStyleSheetName(file.filename().native()));
    }

    void Failure(const std::filesystem::path& path, int error) override {
        ++found_;
        Report(path.native(), std::make_exception_ptr(FileError(error, path)));
    }

    void Cycle(const std::filesystem::path& link) override {
        Complain(link.native(), "フォルダへの循環するリンクのため読み飛ばしました");
    }

    [[nodiscard]] int Status() const {
        if (trouble_) return kTrouble;
        return fallsShort_ ? kFallsShort : kAllMet;
    }

  private:
    template <typename ReadBytes>
    void CheckBytes(const std::string& name, ReadBytes read, const std::filesystem::path& base,
                    bool isStyleSheet) {
        try {
            const std::string_view bytes = read();
            PageColors page = ReadPageColorsFrom(bytes, base, isStyleSheet, &cache_, *site_);
            PageNotes notes;
            for (const PageNote& note : file_.Notes()) notes.Add(note);
            notes.Add(page.notes);
            page.notes = std::move(notes);
            const PageCheck check = CheckPage(std::move(page), settings_.check);
            fallsShort_ = fallsShort_ || !check.passes;
            if (settings_.quiet && check.passes) return;
            Print(settings_.json ? JsonReport(name, check)
                                 : TextReport(name, check, settings_.check, colored_));
        } catch (...) {
            Report(name, std::current_exception());
        }
    }

    void Report(const std::string& name, std::exception_ptr failure) {
        trouble_ = true;
        const std::string text = FailureReportText(std::move(failure));
        if (settings_.json) Print(JsonError(name, text));
        Complain(name, text);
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
    std::size_t found_ = 0;  // files and failures met in folders
    bool trouble_ = false;
    bool fallsShort_ = false;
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
    app.add_flag("--json", settings.json);
    app.add_flag("-q,--quiet", settings.quiet);
    app.add_flag("--fix", settings.check.fix);
    std::string level = "AA";
    std::string vision = "normal";
    std::string method = "hue";
    std::vector<std::string> locks;
    app.add_option("--level", level);
    app.add_option("--vision", vision);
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
    bool wrong = !levelValue || !visionValue || !methodValue;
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
    Checker checker(settings);
    for (const std::string& path : settings.paths) checker.CheckPath(path);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        Complain({}, FailureReportText(std::make_exception_ptr(FileError(errno, "-"))));
        return kTrouble;
    }
    return checker.Status();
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
