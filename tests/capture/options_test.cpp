// kretox-capture's command line: the key script each good command line gives the
// intro, and a one-line reason for every bad one.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "host/capture/options.h"
#include "host/capture/testing.h"

namespace {

// Feeds ParseCaptureOptions tables of argument lists and compares the options or the error text
// that come back. A good list must give the exact key script, outputs and module; a bad one must
// return false with a one-line message that contains a given fragment. Each table row starts from
// a fresh CaptureOptions and error string, so nothing carries over from the row before. Scripts
// and argument lists are turned into text for the comparison and the failure messages. The last
// two tests hold the help text against the parser itself, and FrameOfSeconds against results
// worked out by hand.
std::string Describe(const std::vector<ScriptedKey>& keys) {
    std::string text;
    for (const ScriptedKey& key : keys) {
        // Scan code and character are both printed as numbers, so two keys that share only one of
        // them still differ. The trailing space separates entries, which makes one string
        // comparison cover the length, the order and the frames of a script.
        text +=
            std::to_string(key.key.scan) + ":" + std::to_string(key.key.ascii) + "@" + std::to_string(key.frame) + " ";
    }
    return text;
}

// The brackets make empty and padded arguments visible in a failure message: {"--seconds", " 5"}
// becomes "[--seconds] [ 5] ".
std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += "[" + arg + "] ";
    return text;
}

Key Char(char c) { return KeyForChar(c); }

// Without --keys a script presses the menu key at frame 0 and SPACE at the end frame; with no
// arguments that is F4 and then SPACE at 2103, the default 30 seconds. F9 and F10 put the digits
// of the rate and ENTER between the two, all at frame 0. The digits are those of the number, not
// of the argument: 0800 is typed as 8, 0, 0.
TEST(CaptureOptions, GoodCommandLinesGiveTheirKeyScripts) {
    struct Case {
        std::vector<std::string> args;
        // Listed in the order the parser must store them, which is the order given and not that of
        // the frames: a@20,b@3 stays 20, then 3.
        std::vector<ScriptedKey> keys;
    };
    // clang-format off
    // 30 s at 70.0863 Hz is 2102.59 frames; 2 s is 140.17; 0.5 s is 35.04.
    const Case cases[] = {
        {{}, {{0, KeyF(4)}, {2103, kKeySpace}}},
        {{"--sound", "ESC", "--frames", "100"}, {{0, kKeyEsc}, {100, kKeySpace}}},
        {{"--sound=PLUS"}, {{0, Char('+')}, {2103, kKeySpace}}},
        {{"--sound", "F1", "--seconds", "0.5"}, {{0, KeyF(1)}, {35, kKeySpace}}},
        {{"--sound", "F1", "--seconds", ".5"}, {{0, KeyF(1)}, {35, kKeySpace}}},
        {{"--sound", "F1", "--seconds", "5."}, {{0, KeyF(1)}, {350, kKeySpace}}},
        // Four hours, the longest run: 14400 * 25175000 / 359200 = 1009242.76.
        {{"--sound", "F1", "--seconds", "14400"}, {{0, KeyF(1)}, {1009243, kKeySpace}}},
        {{"--sound", "F1", "--frames", "1009243"}, {{0, KeyF(1)}, {1009243, kKeySpace}}},
        {{"--sound", "F8", "--frames", "0"}, {{0, KeyF(8)}, {0, kKeySpace}}},
        {{"--sound", "F9", "--rate", "44000", "--seconds", "2"},
         {{0, KeyF(9)}, {0, Char('4')}, {0, Char('4')}, {0, Char('0')}, {0, Char('0')},
          {0, Char('0')}, {0, kKeyEnter}, {140, kKeySpace}}},
        // 0 is what a user may type at the prompt; the player copes with it.
        {{"--sound", "F9", "--rate", "0", "--frames", "9"},
         {{0, KeyF(9)}, {0, Char('0')}, {0, kKeyEnter}, {9, kKeySpace}}},
        {{"--rate", "0800", "--sound", "F10"},
         {{0, KeyF(10)}, {0, Char('8')}, {0, Char('0')}, {0, Char('0')}, {0, kKeyEnter},
          {2103, kKeySpace}}},
        {{"--keys", "F10@0,ENTER@2,x@9,BACKSPACE@9,ESC@10,SPACE@11,PLUS@12"},
         {{0, KeyF(10)}, {2, kKeyEnter}, {9, Char('x')}, {9, kKeyBackspace}, {10, kKeyEsc},
          {11, kKeySpace}, {12, Char('+')}}},
        // ',' and '@' are keys too: a key is at least one character before its '@'.
        {{"--keys", ",@4,@@5,F@6"}, {{4, Char(',')}, {5, Char('@')}, {6, Char('F')}}},
        // Frames need not rise; the host delivers them by frame.
        {{"--keys=a@20,b@3"}, {{20, Char('a')}, {3, Char('b')}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        CaptureOptions options;
        std::string error;
        // A refused row ends the test here, since the keys compared next would say nothing about a
        // script.
        ASSERT_TRUE(ParseCaptureOptions(c.args, options, error)) << Joined(c.args) << error;
        EXPECT_EQ(Describe(options.keys), Describe(c.keys)) << Joined(c.args);
    }
}

// One command line sets many options at once, with --trace in the "=" form and the others with a
// separate value. --screenshot may be repeated and collects its values in order, while a second
// --wav is refused in the table of bad lines.
TEST(CaptureOptions, OutputsModuleAndPictureOptionsAreKept) {
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(ParseCaptureOptions(
        {"--png", "frames", "--every", "3", "--aspect", "1:1", "--screenshot", "10:a.png", "--screenshot", "0:b:c.png",
         "--dump", "7:d.bin", "--wav", "s.wav", "--video", "v.mp4", "--trace=t.txt", "song.mod"},
        options, error))
        << error;
    EXPECT_EQ(options.pngDirectory, "frames");
    EXPECT_EQ(options.every, 3);
    EXPECT_EQ(options.aspect, Aspect::OneByOne);
    // The size is asserted because the next lines index into the vector.
    ASSERT_EQ(options.screenshots.size(), 2u);
    EXPECT_EQ(options.screenshots[0].frame, 10);
    // FRAME:FILE is split at the first colon only, so 0:b:c.png means frame 0 and a file name that
    // keeps its own colon.
    EXPECT_EQ(options.screenshots[1].path, "b:c.png");
    ASSERT_EQ(options.dumps.size(), 1u);
    EXPECT_EQ(options.dumps[0].frame, 7);
    EXPECT_EQ(options.wavPath, "s.wav");
    EXPECT_EQ(options.videoPath, "v.mp4");
    EXPECT_EQ(options.tracePath, "t.txt");
    EXPECT_EQ(options.module, "song.mod");

    // After "--" an argument that begins with dashes is the module. The same options object is
    // passed again, still holding 1:1 from the first parse, so the aspect check below passes only
    // if the parser puts the defaults back.
    ASSERT_TRUE(ParseCaptureOptions({"--", "--odd.mod"}, options, error)) << error;
    EXPECT_EQ(options.module, "--odd.mod");
    EXPECT_EQ(options.aspect, Aspect::FourByThree);
}

// --help, -h and --version ask for an answer instead of a run: each is taken wherever it
// stands, and what follows it is not read, not even a bad option.
TEST(CaptureOptions, HelpAndVersionAnswerWhateverFollows) {
    struct Case {
        std::vector<std::string> args;
        // Both flags are compared in each row, so {"--version", "--help"} also shows that the
        // first one wins: version is set and help stays false.
        bool help, version;
    };
    const Case cases[] = {
        {{"--help"}, true, false},
        {{"-h"}, true, false},
        {{"--version"}, false, true},
        {{"--frames", "5", "--help", "--bogus"}, true, false},
        {{"--sound", "F12", "--version"}, false, true},
        {{"--version", "--help"}, false, true},
        {{"song.mod", "-h", "other.mod"}, true, false},
    };
    for (const Case& c : cases) {
        CaptureOptions options;
        std::string error;
        // The row with --sound F12 has its bad value before --version and must still succeed, so a
        // bad sound key may not be reported before the rest of the line has been looked at.
        ASSERT_TRUE(ParseCaptureOptions(c.args, options, error)) << Joined(c.args) << ": " << error;
        EXPECT_EQ(options.help, c.help) << Joined(c.args);
        EXPECT_EQ(options.version, c.version) << Joined(c.args);
    }
    // Behind "--" the word --version is a module name and no longer a request.
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(ParseCaptureOptions({"--", "--version"}, options, error)) << error;
    EXPECT_FALSE(options.version);
    EXPECT_EQ(options.module, "--version");
}

TEST(CaptureOptions, BadCommandLinesAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;   // a part of the message
    };
    // The limits are tested on both sides together with the good lines: frame 1009243 is taken and
    // 1009244 refused. 14400.01 seconds would still round to frame 1009243 (1009243.46), so the
    // limit has to be applied to the seconds themselves. In a@1,,b@2 the second comma counts as
    // the start of the next key, because a key has at least one character; that is why the message
    // quotes ',b@2'.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option"},
        {{"--sound"}, "--sound needs a value"},
        {{"--sound", "F11"}, "--sound: expected F1..F10, ESC or PLUS"},
        {{"--sound", "f4"}, "--sound"},
        {{"--sound", "SPACE"}, "--sound"},
        {{"--sound", "F0"}, "--sound"},
        {{"--sound", "F9"}, "--sound F9 needs --rate"},
        {{"--rate", "20000"}, "--rate goes only with --sound F9 or F10"},
        {{"--sound", "F10", "--rate", "65536"}, "--rate: expected a rate of 0..65535 Hz, got '65536'"},
        {{"--sound", "F9", "--rate", "65536"}, "--rate: expected"},
        {{"--sound", "F10", "--rate", "12a"}, "--rate: expected"},
        {{"--sound", "F10", "--rate", "-5"}, "--rate: expected"},
        {{"--seconds", "-1"}, "--seconds: expected"},
        {{"--seconds", "abc"}, "--seconds: expected"},
        {{"--seconds", "inf"}, "--seconds: expected"},
        {{"--seconds", ""}, "--seconds: expected"},
        {{"--seconds", "2s"}, "--seconds: expected"},
        {{"--seconds", "1e9"}, "--seconds: expected"},
        // Decimal notation only, and the limit said.
        {{"--seconds", "0x10"}, "--seconds: expected a decimal number of seconds"},
        {{"--seconds", "1e3"}, "--seconds: expected"},
        {{"--seconds", "+5"}, "--seconds: expected"},
        {{"--seconds", " 5"}, "--seconds: expected"},
        {{"--seconds", "nan"}, "--seconds: expected"},
        {{"--seconds", "1.2.3"}, "--seconds: expected"},
        {{"--seconds", "."}, "--seconds: expected"},
        {{"--seconds", "14401"}, "in 0..14400 (4 hours), got '14401'"},
        {{"--seconds", "14400.01"}, "(4 hours)"},
        // Its frame would not fit 64 bits: refused before the rounding.
        {{"--seconds", "200000000000000000"}, "(4 hours)"},
        {{"--frames", "1009244"}, "--frames: expected a frame number in 0..1009243, 4 hours"},
        {{"--keys", "a@1009244"}, "--keys: bad frame number in 'a@1009244' (0..1009243, 4 hours)"},
        {{"--screenshot", "1009244:a.png"}, "--screenshot: expected FRAME:FILE with FRAME in 0..1009243"},
        {{"--frames", "99999999999"}, "--frames: expected"},
        {{"--frames", "1.5"}, "--frames: expected"},
        {{"--seconds", "1", "--frames", "2"}, "exclude each other"},
        {{"--frames", "1", "--frames", "2"}, "--frames given twice"},
        {{"--keys", "a@1", "--sound", "F2"}, "--keys excludes --sound"},
        {{"--keys", "a@1", "--frames", "2"}, "--keys excludes --frames"},
        {{"--keys", ""}, "--keys: the script is empty"},
        {{"--keys", "F1@"}, "--keys: bad frame number in 'F1@'"},
        {{"--keys", "F1@-1"}, "--keys: bad frame number"},
        {{"--keys", "F1"}, "--keys: expected KEY@FRAME, got 'F1'"},
        {{"--keys", "a@1,"}, "--keys: expected KEY@FRAME"},
        {{"--keys", "a@1,,b@2"}, "--keys: unknown key in ',b@2'"},
        {{"--keys", "HOME@3"}, "--keys: unknown key in 'HOME@3'"},
        {{"--keys", "F11@3"}, "--keys: unknown key"},
        {{"--every", "2"}, "--every goes only with --png"},
        {{"--png", "d", "--every", "0"}, "--every: expected"},
        {{"--aspect", "16:9"}, "--aspect: expected 4:3 or 1:1"},
        {{"--screenshot", "5"}, "--screenshot: expected FRAME:FILE"},
        {{"--screenshot", "x:a.png"}, "--screenshot: expected FRAME:FILE"},
        {{"--dump", "5:"}, "--dump: expected FRAME:FILE"},
        {{"--wav", ""}, "--wav: the file name is empty"},
        {{"--wav", "a.wav", "--wav", "b.wav"}, "--wav given twice"},
        {{"--wav", "a", "--trace", "a"}, "'a' is named for two outputs"},
        {{"--screenshot", "1:p.png", "--screenshot", "2:p.png"}, "named for two outputs"},
        {{"a.mod", "b.mod"}, "only one MODULE"},
        {{"--version=1"}, "--version takes no value"},
        {{"--help="}, "--help takes no value"},
    };
    for (const Case& c : cases) {
        CaptureOptions options;
        std::string error;
        // These are EXPECTs, so one wrong row does not hide the rows after it.
        EXPECT_FALSE(ParseCaptureOptions(c.args, options, error)) << Joined(c.args);
        // The fragment may stand anywhere in the message. A reason of just "--sound" therefore
        // fixes only which option is named, while a longer one fixes the wording too.
        EXPECT_NE(error.find(c.reason), std::string::npos) << Joined(c.args) << " said: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << Joined(c.args);
    }
}

// Each entry of the help names an option the parser takes, with its value if it takes
// one, and its text stands in one column, as do the lines that go on with it.
TEST(CaptureOptions, TheHelpListsOptionsTheParserTakesInOneColumn) {
    // Counted from 0, so the text begins after 21 characters of indent, term and blanks.
    constexpr size_t kTextColumn = 21;
    const std::string usage = CaptureUsage();
    bool moduleListed = false;
    // Each turn takes one line without its newline; end is the newline that closes it, so the help
    // text has to end with one.
    for (size_t start = 0, end; start < usage.size(); start = end + 1) {
        end = usage.find('\n', start);
        const std::string line = usage.substr(start, end - start);
        if (line.rfind("  ", 0) != 0) continue;   // not in the list
        // The search starts behind the indent of two. Words within a term are one blank apart, so
        // the first double blank ends the term and the next character that is not a blank begins
        // the text.
        const size_t text = line.find_first_not_of(' ', line.find("  ", 2));
        // A third blank means that there is no term: the line goes on with the text of the entry
        // above.
        if (line[2] == ' ') {
            EXPECT_EQ(line.find_first_not_of(' '), kTextColumn) << line;
            continue;
        }
        const size_t termEnd = line.find("  ", 2);
        // A long term pushes its text to the right but keeps two blanks before it: a term ending
        // at 12 has its text at 21, one ending at 25 has it at 27.
        EXPECT_EQ(text, std::max(kTextColumn, termEnd + 2)) << line;
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        if (name == "MODULE") {
            moduleListed = true;
            continue;
        }
        CaptureOptions options;
        std::string error;
        // A single blank before the double one means that a value's name follows the option.
        // Without a value both searches find the same blank, and the comparison is false.
        const bool takesValue = line.find(' ', 2) < termEnd;
        // The option is parsed alone, so success must be the opposite of taking a value: one that
        // needs a value fails for lack of it, any other is accepted.
        EXPECT_NE(ParseCaptureOptions({name}, options, error), takesValue) << line;
        if (takesValue) {
            EXPECT_EQ(error, name + " needs a value") << line;
        } else {
            // The listed options without a value can only be the requests for help or version; a
            // new plain switch in the help would fail here.
            EXPECT_TRUE(options.help || options.version) << line;
        }
    }
    // MODULE is no option and skips the parser check, so its presence is asserted separately.
    EXPECT_TRUE(moduleListed) << usage;
    // The menu's two keys that ask for a typed rate.
    EXPECT_NE(usage.find("the rate typed after F9 or F10 (0..65535), followed by Enter"), std::string::npos) << usage;
}

TEST(CaptureOptions, SecondsBecomeTheNearestFrame) {
    // round(S * 25175000 / 359200), worked out by hand.
    const std::pair<double, int64_t> cases[] = {{0, 0}, {1, 70}, {20, 1402}, {30, 2103}, {0.007, 0}, {0.008, 1}};
    // The last two pairs lie on either side of a half: 0.007 s is 0.49 frames and gives 0, 0.008 s
    // is 0.56 and gives 1.
    for (auto [seconds, frame] : cases) EXPECT_EQ(FrameOfSeconds(seconds), frame) << seconds;
}

}   // namespace
