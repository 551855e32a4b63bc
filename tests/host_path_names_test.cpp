// A path split at its last '/' into the folder and the name.
#include <gtest/gtest.h>
#include "host/path_names.h"

namespace {

// Checks that FolderOf and BaseName agree on one split: the last slash belongs to neither part,
// except that a leading one stays as the folder "/"; without a slash the folder is ".", and "a//b"
// gives "a/" and "b".
TEST(PathNames, SplitAtTheLastSlash) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"dir/a.png", "dir", "a.png"},
        {"a.png", ".", "a.png"},
        {"/a.png", "/", "a.png"},
        {"/x/y/kretox-intro", "/x/y", "kretox-intro"},
        {"dir/", "dir", ""},
        {"/", "/", ""},
        {"", ".", ""},
        {".hidden", ".", ".hidden"},
        {"a//b", "a/", "b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << '"' << c.path << '"';
        EXPECT_EQ(BaseName(c.path), c.name) << '"' << c.path << '"';
    }
}

}   // namespace
