// The temporary name a file is written under before it is renamed into place.
#include "host/capture/temporary_name.h"
#include <gtest/gtest.h>
#include <unistd.h>
#include <set>
#include <string>

namespace {

TEST(TemporaryName, HiddenBesideItsFileWithItsExtension) {
    const std::string pid = std::to_string(getpid());
    const struct {
        const char* path;
        const char* tag;
        std::string start, end;   // around the number that makes the name unique
    } cases[] = {
        {"a.mp4", "partial", ".a.mp4.partial-" + pid + "-", ".mp4"},
        {"out/frames/frame-000001.png", "partial", "out/frames/.frame-000001.png.partial-" + pid + "-", ".png"},
        {"/srv/x.d/v.webm", "pictures", "/srv/x.d/.v.webm.pictures-" + pid + "-", ".webm"},
        {"trace", "partial", ".trace.partial-" + pid + "-", ""},               // no extension
        {"dir.d/trace", "partial", "dir.d/.trace.partial-" + pid + "-", ""},   // a dot in the folder only
        {".mp4", "partial", "..mp4.partial-" + pid + "-", ".mp4"},   // a name that is only an extension
    };
    for (const auto& c : cases) {
        const std::string name = TemporaryNameFor(c.path, c.tag);
        ASSERT_GT(name.size(), c.start.size() + c.end.size()) << name;
        EXPECT_EQ(name.substr(0, c.start.size()), c.start) << c.path;
        EXPECT_EQ(name.substr(name.size() - c.end.size()), c.end) << c.path;
        const std::string number = name.substr(c.start.size(), name.size() - c.start.size() - c.end.size());
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << name;
    }
}

TEST(TemporaryName, EveryNameIsNew) {
    std::set<std::string> names;
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(names.insert(TemporaryNameFor("d/a.png", "partial")).second) << i;
}

}   // namespace
