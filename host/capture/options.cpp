// kretox-capture's command line. Every bad option is refused before anything runs, so
// a long capture never fails at its end for a typo.
#include "host/capture/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <variant>
#include "driver/sound_menu.h"
#include "host/capture/testing.h"
#include "host/typed_text.h"
#include "pc/crt_clock.h"

namespace {

constexpr double kDefaultSeconds = 30;
constexpr char kDefaultSound[] = "F4";
// The key that ends the show for --seconds and --frames.
constexpr Key kEndingKey = kKeySpace;
constexpr int kLastRate = 65535;   // the intro keeps 16 bits of the rate

// The options as typed, before they are turned into a key script.
struct Typed {
    std::optional<std::string> sound, rate, seconds, frames, keys, every, aspect;
    std::set<std::string_view> seen;   // single-valued options given so far
};

// Where an option's value goes: kept as typed and checked once all are read, a file
// name (given once, not empty), or a FRAME:FILE pair (repeatable); or, for an option
// without a value, the request it makes instead of a run.
using Destination = std::variant<std::optional<std::string> Typed::*, std::string CaptureOptions::*,
                                 std::vector<FrameFile> CaptureOptions::*, bool CaptureOptions::*>;

struct Option {
    std::string_view name;
    const char* value;   // the value's name in the help; nullptr: the option takes none
    Destination destination;
    bool menuScript;    // a part of the menu's key script, which --keys replaces
    const char* help;   // lines after the first are indented as the first; nullptr when
                        // another option's text tells of this one
};

// Where a help text names the menu keys that ask for a typed rate (RateKeysText).
constexpr std::string_view kRateKeysMark = "<rate keys>";

// Every option, in the order of the help.
const Option kOptions[] = {
    {"--sound", "KEY", &Typed::sound, true, "the menu key pressed at frame 0: F1..F10, ESC or PLUS (default F4)"},
    {"--rate", "HZ", &Typed::rate, true,
     "the rate typed after <rate keys> (0..65535), followed by Enter; its\n"
     "digits and Enter arrive at frame 0 too, right behind the menu key"},
    {"--seconds", "S", &Typed::seconds, true,
     "the key that ends the show (SPACE) arrives at frame round(S * 70.086)\n"
     "(default 30)"},
    {"--frames", "N", &Typed::frames, true, "the same, as a frame number"},
    {"--keys", "SCRIPT", &Typed::keys, false,
     "instead of the four above: KEY@FRAME,KEY@FRAME,... with KEY one of\n"
     "F1..F10, ESC, ENTER, SPACE, BACKSPACE, PLUS or one printable character"},
    {"--png", "DIR", &CaptureOptions::pngDirectory, false,
     "every displayed frame as DIR/frame-NNNNNN.png (--every K: every K-th)"},
    {"--every", "K", &Typed::every, false, nullptr},
    {"--screenshot", "F:FILE", &CaptureOptions::screenshots, false, "displayed frame F as a PNG (may be repeated)"},
    {"--aspect", "4:3|1:1", &Typed::aspect, false,
     "PNGs and video scaled to 4:3 with sharp pixels (default) or at 320x200\n"
     "(PNGs: graphics 1280x960 or 320x200, text 1280x960 or 640x400;\n"
     "video: 1280x960, or 320x200 with text halved)"},
    {"--wav", "FILE", &CaptureOptions::wavPath, false,
     "the sound as the device made it: mono, at the device's rate, from the\n"
     "moment the music starts"},
    {"--video", "FILE", &CaptureOptions::videoPath, false,
     "a video with its sound, through the ffmpeg program; the format follows\n"
     "the extension: .mp4 .mkv .mov (H.264, AAC), .webm (VP9, Opus),\n"
     ".gif .apng (no sound)"},
    {"--trace", "FILE", &CaptureOptions::tracePath, false,
     "the record of the run: DAC loads, a CRC of every frame, the exit code"},
    {"--palette", "FILE", &CaptureOptions::palettePath, false,
     "the DAC as a PNG strip: a row of its 256 colours for every displayed frame"},
    {"--dump", "F:FILE", &CaptureOptions::dumps, false,
     "the memory displayed in frame F: the 64000 bytes of the frame buffer\n"
     "in mode 13h, the 4000 bytes of the text screen in text mode (may be\n"
     "repeated)"},
    {"--help", nullptr, &CaptureOptions::help, false, "print this and exit (-h is the same)"},
    {"-h", nullptr, &CaptureOptions::help, false, nullptr},
    {"--version", nullptr, &CaptureOptions::version, false, "print the version and exit"},
};

const Option* FindOption(std::string_view name) {
    for (const Option& option : kOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// The command line refused: `text` says why.
bool Refuse(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// A whole decimal number in 0..last.
std::optional<int64_t> ParseCount(std::string_view text, int64_t last) {
    int64_t value = 0;
    auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || code != std::errc() || end != text.data() + text.size()) return {};
    if (value < 0 || value > last) return {};
    return value;
}

// Plain decimal notation only (digits, at most one point): no sign, exponent, hex or
// words such as "inf". The range is checked on the number, before it becomes a frame.
std::optional<double> ParseSeconds(std::string_view text) {
    const size_t point = text.find('.');
    const bool digitsOnly =
        std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || std::isdigit(uint8_t(c)); });
    if (!digitsOnly || text.find('.', point + 1) != std::string_view::npos || text == "." || text.empty()) return {};
    double value = 0;
    auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (code != std::errc() || end != text.data() + text.size()) return {};
    if (!(value <= double(kLatestSeconds))) return {};
    return value;
}

// The limits a refused number is told of.
std::string FrameLimitsText() { return "0.." + std::to_string(kLatestKeyFrame) + ", 4 hours"; }

// F:FILE for --screenshot and --dump.
bool ParseFrameFile(const std::string& option, const std::string& text, FrameFile& out, std::string& error) {
    size_t colon = text.find(':');
    std::optional<int64_t> frame;
    if (colon != std::string::npos) frame = ParseCount(std::string_view(text).substr(0, colon), kLatestKeyFrame);
    if (!frame || colon + 1 == text.size()) {
        return Refuse(error,
                      option + ": expected FRAME:FILE with FRAME in " + FrameLimitsText() + ", got '" + text + "'");
    }
    out = FrameFile{*frame, text.substr(colon + 1)};
    return true;
}

// F1..F10, ESC, ENTER, SPACE, BACKSPACE, PLUS or one printable character.
std::optional<Key> ParseKeyName(std::string_view name) {
    if (name.size() == 1 && name[0] >= kFirstPrintable && name[0] <= kLastPrintable) {
        return KeyForChar(name[0]);
    }
    if (name == "ESC") return kKeyEsc;
    if (name == "ENTER") return kKeyEnter;
    if (name == "SPACE") return kKeySpace;
    if (name == "BACKSPACE") return kKeyBackspace;
    if (name == "PLUS") return KeyForChar('+');
    return FunctionKeyNamed(name);
}

// KEY@FRAME,KEY@FRAME,... False with `error` naming the bad entry.
bool ParseKeyScript(std::string_view script, std::vector<ScriptedKey>& keys, std::string& error) {
    if (script.empty()) return Refuse(error, "--keys: the script is empty");
    size_t at = 0;
    while (at <= script.size()) {
        // The key is at least one character, so ',' and '@' can be keys themselves.
        size_t mark = script.find('@', at + 1);
        size_t next = mark == std::string_view::npos ? script.size() : script.find(',', mark);
        if (next == std::string_view::npos) next = script.size();
        std::string_view entry = script.substr(at, next - at);
        if (mark == std::string_view::npos || mark >= next) {
            return Refuse(error, "--keys: expected KEY@FRAME, got '" + std::string(entry) + "'");
        }
        std::optional<Key> key = ParseKeyName(script.substr(at, mark - at));
        std::optional<int64_t> frame = ParseCount(script.substr(mark + 1, next - mark - 1), kLatestKeyFrame);
        if (!key) return Refuse(error, "--keys: unknown key in '" + std::string(entry) + "'");
        if (!frame) {
            return Refuse(error,
                          "--keys: bad frame number in '" + std::string(entry) + "' (" + FrameLimitsText() + ")");
        }
        keys.push_back({*frame, *key});
        at = next + 1;
    }
    return true;
}

// Refuses an option given before.
bool FirstTimeGiven(Typed& typed, const Option& option, std::string& error) {
    if (!typed.seen.insert(option.name).second) return Refuse(error, std::string(option.name) + " given twice");
    return true;
}

// One option and its value into `typed` or `options`.
bool TakeOption(const Option& option, const std::string& value, Typed& typed, CaptureOptions& options,
                std::string& error) {
    const std::string name(option.name);
    if (const auto* files = std::get_if<std::vector<FrameFile> CaptureOptions::*>(&option.destination)) {
        FrameFile file;
        if (!ParseFrameFile(name, value, file, error)) return false;
        (options.*(*files)).push_back(file);
        return true;
    }
    if (!FirstTimeGiven(typed, option, error)) return false;
    if (const auto* path = std::get_if<std::string CaptureOptions::*>(&option.destination)) {
        if (value.empty()) return Refuse(error, name + ": the file name is empty");
        options.*(*path) = value;
        return true;
    }
    typed.*std::get<std::optional<std::string> Typed::*>(option.destination) = value;
    return true;
}

// The menu keys after which a rate is typed, as --sound names them: "F9 or F10".
std::string RateKeysText() {
    std::vector<std::string> names;
    for (const MenuKey& entry : SoundMenuKeys()) {
        if (entry.asksForRate) names.push_back(FunctionKeyName(entry.key));
    }
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 < names.size() ? ", " : " or ") + names[i];
    return text;
}

// The menu key, the rate typed after it, and the ending key.
bool BuildMenuScript(const Typed& typed, std::vector<ScriptedKey>& keys, std::string& error) {
    std::string sound = typed.sound.value_or(kDefaultSound);
    std::optional<Key> menuKey;
    if (sound == "ESC" || sound == "PLUS") menuKey = ParseKeyName(sound);
    if (sound.size() >= 2 && sound[0] == 'F') menuKey = ParseKeyName(sound);
    if (!menuKey) return Refuse(error, "--sound: expected F1..F10, ESC or PLUS, got '" + sound + "'");
    keys.push_back({0, *menuKey});

    const bool asksRate = MenuKeyAsksForRate(*menuKey);
    if (asksRate && !typed.rate) return Refuse(error, "--sound " + sound + " needs --rate HZ");
    if (!asksRate && typed.rate) return Refuse(error, "--rate goes only with --sound " + RateKeysText());
    if (typed.rate) {
        std::optional<int64_t> rate = ParseCount(*typed.rate, kLastRate);
        if (!rate) {
            return Refuse(error, "--rate: expected a rate of 0..65535 Hz, got '" + *typed.rate + "'");
        }
        for (char digit : std::to_string(*rate)) keys.push_back({0, KeyForChar(digit)});
        keys.push_back({0, kKeyEnter});
    }

    if (typed.seconds && typed.frames) return Refuse(error, "--seconds and --frames exclude each other");
    int64_t ending = FrameOfSeconds(kDefaultSeconds);
    if (typed.seconds) {
        std::optional<double> seconds = ParseSeconds(*typed.seconds);
        if (!seconds) {
            return Refuse(error, "--seconds: expected a decimal number of seconds in 0.." +
                                   std::to_string(kLatestSeconds) + " (4 hours), got '" + *typed.seconds + "'");
        }
        ending = FrameOfSeconds(*seconds);
    }
    if (typed.frames) {
        std::optional<int64_t> frame = ParseCount(*typed.frames, kLatestKeyFrame);
        if (!frame) {
            return Refuse(
                error, "--frames: expected a frame number in " + FrameLimitsText() + ", got '" + *typed.frames + "'");
        }
        ending = *frame;
    }
    keys.push_back({ending, kEndingKey});
    return true;
}

bool BuildKeys(const Typed& typed, std::vector<ScriptedKey>& keys, std::string& error) {
    if (!typed.keys) return BuildMenuScript(typed, keys, error);
    for (const Option& other : kOptions) {
        if (other.menuScript && typed.seen.count(other.name)) {
            return Refuse(error, "--keys excludes " + std::string(other.name));
        }
    }
    return ParseKeyScript(*typed.keys, keys, error);
}

bool BuildPictures(const Typed& typed, CaptureOptions& options, std::string& error) {
    if (typed.every) {
        std::optional<int64_t> every = ParseCount(*typed.every, kLatestKeyFrame);
        if (!every || *every == 0)
            return Refuse(error, "--every: expected a count of 1 or more, got '" + *typed.every + "'");
        if (options.pngDirectory.empty()) return Refuse(error, "--every goes only with --png DIR");
        options.every = *every;
    }
    if (typed.aspect) {
        if (*typed.aspect == "4:3") {
            options.aspect = Aspect::FourByThree;
        } else if (*typed.aspect == "1:1") {
            options.aspect = Aspect::OneByOne;
        } else {
            return Refuse(error, "--aspect: expected 4:3 or 1:1, got '" + *typed.aspect + "'");
        }
    }
    return true;
}

// Two outputs under one name would overwrite each other.
bool CheckDistinctFiles(const CaptureOptions& options, std::string& error) {
    std::set<std::string> names;
    std::vector<std::string> files = {options.wavPath, options.videoPath, options.tracePath};
    for (const FrameFile& file : options.screenshots) files.push_back(file.path);
    for (const FrameFile& file : options.dumps) files.push_back(file.path);
    for (const std::string& file : files) {
        if (!file.empty() && !names.insert(file).second) {
            return Refuse(error, "'" + file + "' is named for two outputs");
        }
    }
    return true;
}

constexpr char kUsageHead[] = R"(Usage: kretox-capture [options] [MODULE]
Runs the intro on a virtual PC, with keys from the options, and records what it showed
and played. The same options always give the same bytes.

)";
constexpr char kUsageTail[] = R"(
Frames are numbered from 0 at the program's start, at 70.086 per second. Files appear
only when the whole capture succeeded. What stayed on the text screen is printed to
standard output at the end, or to standard error when an output is standard output
(/dev/stdout, say), which then holds that output alone. An output may not be the
module. Exit code: the intro's, or 2 for a bad option, a missing ffmpeg, a key script
that runs out while the intro waits for a key, or a failed output.
)";
// The help's entries: the term indented by 2, its text in a column of its own.
constexpr size_t kHelpIndent = 2;
constexpr size_t kHelpTextColumn = 21;
constexpr size_t kHelpGap = 2;   // the least space between a long term and its text

void AppendHelpEntry(std::string& usage, const std::string& term, std::string_view text) {
    std::string line = std::string(kHelpIndent, ' ') + term;
    line.resize(std::max(kHelpTextColumn, line.size() + kHelpGap), ' ');
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        usage += line + std::string(text.substr(start, end - start)) + "\n";
        line.assign(kHelpTextColumn, ' ');
        start = end + 1;
    }
}

}   // namespace

int64_t FrameOfSeconds(double seconds) { return std::llround(seconds * kFrameHz); }

bool ParseCaptureOptions(const std::vector<std::string>& args, CaptureOptions& options, std::string& error) {
    options = CaptureOptions{};
    Typed typed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            size_t equals = arg.find('=');
            std::string name = arg.substr(0, equals);
            const Option* option = FindOption(name);
            if (option == nullptr) return Refuse(error, "unknown option '" + name + "'");
            if (option->value == nullptr) {
                if (equals != std::string::npos) return Refuse(error, name + " takes no value");
                // An answer instead of a run: the rest of the line does not matter.
                options.*std::get<bool CaptureOptions::*>(option->destination) = true;
                return true;
            }
            std::string value;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return Refuse(error, name + " needs a value");
            }
            if (!TakeOption(*option, value, typed, options, error)) return false;
        } else if (options.module) {
            return Refuse(error, "only one MODULE may be given, got '" + *options.module + "' and '" + arg + "'");
        } else {
            options.module = arg;
        }
    }
    return BuildKeys(typed, options.keys, error) && BuildPictures(typed, options, error) &&
           CheckDistinctFiles(options, error);
}

std::string CaptureUsage() {
    std::string usage = kUsageHead;
    for (const Option& option : kOptions) {
        if (option.help == nullptr) continue;
        const std::string term(option.name);
        std::string help = option.help;
        if (const size_t at = help.find(kRateKeysMark); at != std::string::npos) {
            help.replace(at, kRateKeysMark.size(), RateKeysText());
        }
        AppendHelpEntry(usage, option.value ? term + " " + option.value : term, help);
    }
    AppendHelpEntry(usage, "MODULE", "passed to the intro as its one argument");
    return usage + kUsageTail;
}
