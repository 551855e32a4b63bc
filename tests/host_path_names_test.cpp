// A path split at its last '/' into the folder and the name.
#include <gtest/gtest.h>
#include "host/path_names.h"

namespace {

// Three edge rows to keep in mind: "d.x/a" has no extension, as its dot belongs to the folder;
// ".hidden" is all extension, as its only dot comes first; and "a//b" splits at the second slash,
// leaving "a/" as the folder.
TEST(PathNames, SplitAtTheLastSlash) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"dir/a.png", "dir", "a.png", ".png"},
        {"a.png", ".", "a.png", ".png"},
        {"/a.png", "/", "a.png", ".png"},
        {"/x/y/kretox-intro", "/x/y", "kretox-intro", ""},
        {"dir/", "dir", "", ""},
        {"/", "/", "", ""},
        {"", ".", "", ""},
        {".hidden", ".", ".hidden", ".hidden"},
        {".mp4", ".", ".mp4", ".mp4"},
        {"d.x/a", "d.x", "a", ""},
        {"d/a.b.webm", "d", "a.b.webm", ".webm"},
        {"a//b", "a/", "b", ""},
    };
    // The quotes keep the empty path visible in a failure message.
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << '"' << c.path << '"';
        EXPECT_EQ(FolderOf(c.path), c.folder) << '"' << c.path << '"';
        EXPECT_EQ(BaseName(c.path), c.name) << '"' << c.path << '"';
    }
}

}   // namespace
