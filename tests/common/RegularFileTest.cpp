// openRegularFile: plain files (also behind a link) open; FIFOs, devices and directories are
// refused at once instead of blocking the caller or feeding it endless bytes.
#include "common/RegularFile.h"

#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(OpenRegularFile, OpensOnlyRegularFiles) {
    ScratchDirectory dir;
    ASSERT_TRUE(dir.ok());
    std::ofstream("plain.txt", std::ios::binary) << "abc";
    ASSERT_EQ(symlink("plain.txt", "link-to-plain"), 0);
    ASSERT_EQ(mkfifo("fifo", 0600), 0);  // no writer: a blocking open would wait for ever
    ASSERT_EQ(symlink("fifo", "link-to-fifo"), 0);
    ASSERT_EQ(symlink("/dev/zero", "link-to-zero"), 0);
    ASSERT_EQ(mkdir("folder", 0700), 0);
    ASSERT_EQ(symlink("missing", "dangling"), 0);

    struct Case {
        const char* path;
        const char* contents;  // nullptr: refused
    };
    const Case cases[] = {
        {"plain.txt", "abc"},   {"link-to-plain", "abc"}, {"fifo", nullptr},
        {"link-to-fifo", nullptr}, {"link-to-zero", nullptr}, {"/dev/zero", nullptr},
        {"/dev/null", nullptr}, {"folder", nullptr},      {"missing", nullptr},
        {"dangling", nullptr},
    };
    for (const Case& c : cases) {
        std::FILE* file = openRegularFile(c.path);
        if (!c.contents) {
            EXPECT_EQ(file, nullptr) << c.path;
            if (file) std::fclose(file);
            continue;
        }
        ASSERT_NE(file, nullptr) << c.path;
        char text[8] = {};
        EXPECT_EQ(std::fread(text, 1, sizeof text - 1, file), 3u) << c.path;
        EXPECT_STREQ(text, c.contents) << c.path;
        std::fclose(file);
    }
    EXPECT_EQ(openRegularFile(nullptr), nullptr);
}

}  // namespace
