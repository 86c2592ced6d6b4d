// The choice of the folder whose data/ the program reads: which folders count as the
// program's data, and the order beside the executable, installed copy, working directory,
// folders above the executable; what was looked at when nothing fits.
#include "app/DataSearch.h"

#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Makes each path under `base`: a name ending in "/" is a folder, any other a small file.
void lay(const fs::path& base, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (!path.empty() && path.back() == '/') {
            fs::create_directories(base / path);
        } else {
            fs::create_directories((base / path).parent_path());
            std::ofstream(base / path) << "x";
        }
    }
}

TEST(DataSearchTest, ProgramDataIsTheFontOrThePoolFolder) {
    struct Case {
        const char* what;
        std::vector<std::string> paths;  // under the data folder
        bool holds;
    };
    const Case cases[] = {
        {"the whole data", {"font.bmp", "init.txt", "bazen/right.jpg"}, true},
        {"the font alone", {"font.bmp"}, true},
        {"the pool folder alone, empty", {"bazen/"}, true},
        {"a folder in the font's place", {"font.bmp/"}, true},
        {"settings alone (a common name)", {"init.txt"}, false},
        {"some other program's data", {"notes.txt", "images/a.png"}, false},
        {"a file named bazen", {"bazen"}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        ASSERT_TRUE(scratch.ok());
        fs::create_directory(scratch.path() / "data");
        lay(scratch.path() / "data", c.paths);
        EXPECT_EQ(holdsProgramData((scratch.path() / "data").string()), c.holds) << c.what;
    }
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.ok());
    EXPECT_FALSE(holdsProgramData((scratch.path() / "data").string())) << "no folder at all";
    ASSERT_EQ(mkfifo((scratch.path() / "font.bmp").c_str(), 0600), 0);
    EXPECT_TRUE(holdsProgramData(scratch.path().string())) << "a FIFO in the font's place (never opened)";
}

TEST(DataSearchTest, PrefersTheProgramsOwnDataOverTheWorkingDirectory) {
    struct Case {
        const char* what;
        std::vector<std::string> paths;  // under the scratch folder
        const char* executable;          // under the scratch folder
        const char* workingDirectory;    // under the scratch folder
        const char* root;                // expected, under the scratch folder; nullptr: none
    };
    const Case cases[] = {
        {"installed, started from a folder with another program's data/",
         {"usr/bin/", "usr/share/lumora/data/font.bmp", "home/data/notes.txt"}, "usr/bin/lumora", "home",
         "usr/share/lumora"},
        {"installed, started from a folder with a copy of its data",
         {"usr/share/lumora/data/font.bmp", "home/data/font.bmp"}, "usr/bin/lumora", "home", "usr/share/lumora"},
        {"beside the executable before the installed copy",
         {"usr/bin/data/bazen/", "usr/share/lumora/data/font.bmp"}, "usr/bin/lumora", "home", "usr/bin"},
        {"the working directory when the program has none of its own",
         {"build/", "work/data/font.bmp", "data/font.bmp"}, "build/lumora", "work", "work"},
        {"the working directory's data/ even without its font (the loader reports it)",
         {"build/", "work/data/bazen/", "data/font.bmp"}, "build/lumora", "work", "work"},
        {"above the executable when started elsewhere (a build folder in the source)",
         {"src/build/", "src/data/font.bmp", "elsewhere/data/init.txt"}, "src/build/lumora", "elsewhere", "src"},
        {"none anywhere", {"opt/bin/", "home/data/notes.txt"}, "opt/bin/lumora", "home", nullptr},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        ASSERT_TRUE(scratch.ok());
        lay(scratch.path(), c.paths);
        const std::string base = scratch.path().string();
        const DataSearch search = findDataRoot(base + "/" + c.executable, base + "/" + c.workingDirectory, getuid());
        EXPECT_EQ(search.root, c.root ? base + "/" + c.root : std::string()) << c.what;
        ASSERT_FALSE(search.looked.empty()) << c.what;
        EXPECT_EQ(search.looked.back(), c.root ? base + "/" + c.root + "/data" : std::string("/data")) << c.what;
    }
}

// Nothing found: every folder looked at is named once, in the order looked, up to the root.
TEST(DataSearchTest, NamesEveryFolderLookedAtOnce) {
    const DataSearch search = findDataRoot("/nonexistent-prefix/bin/lumora", "/nonexistent-prefix/bin", getuid());
    EXPECT_TRUE(search.root.empty());
    const std::vector<std::string> expected = {
        "/nonexistent-prefix/bin/data", "/nonexistent-prefix/share/lumora/data", "/nonexistent-prefix/data",
        "/data"};
    EXPECT_EQ(search.looked, expected);
}

// A data/ folder that anyone may have made or filled (another user's, in a folder all may
// write to such as /tmp, or one open to all) is passed over; the user's own and root's count
// wherever they lie. Run as root, the other user's folders are given to nobody (65534); run
// as anyone else, the search is told the user is someone else, so the test's own folders
// belong to another user.
TEST(DataSearchTest, PassesOverADataFolderAnyoneMayWrite) {
    const bool asRoot = geteuid() == 0;
    const unsigned user = asRoot ? 0u : static_cast<unsigned>(geteuid()) + 1;
    struct Case {
        const char* what;
        bool otherUsers;   // the data folder belongs to another user
        mode_t holder;     // mode of the folder holding data/
        mode_t data;       // mode of data/
        bool passedOver;
    };
    const Case cases[] = {
        {"another user's, in a folder all may write (sticky, as /tmp)", true, 01777, 0755, true},
        {"another user's, open to all", true, 0755, 0777, true},
        {"another user's, in a folder only its owner writes", true, 0755, 0755, false},
        {"the user's own, in a folder all may write", false, 01777, 0755, false},
        {"the user's own, open to all", false, 0755, 0777, false},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        ASSERT_TRUE(scratch.ok());
        lay(scratch.path(), {"build/", "tmp/data/font.bmp"});
        const std::string base = scratch.path().string();
        const std::string data = base + "/tmp/data";
        if (c.otherUsers && asRoot) {
            ASSERT_EQ(chown(data.c_str(), 65534, 65534), 0) << c.what;
        }
        ASSERT_EQ(chmod(data.c_str(), c.data), 0) << c.what;
        ASSERT_EQ(chmod((base + "/tmp").c_str(), c.holder), 0) << c.what;
        const unsigned searcher = c.otherUsers ? user : static_cast<unsigned>(geteuid());
        EXPECT_EQ(writableByAnyone(data, searcher), c.passedOver) << c.what;
        const DataSearch search = findDataRoot(base + "/tmp/build/lumora", base + "/tmp", searcher);
        EXPECT_EQ(search.root, c.passedOver ? std::string() : base + "/tmp") << c.what;
        EXPECT_EQ(search.passedOver, c.passedOver ? std::vector<std::string>{data} : std::vector<std::string>{})
            << c.what;
        chmod((base + "/tmp").c_str(), 0755);
    }
    // Root's folders count for every user, wherever they lie (made so only when run as root).
    if (asRoot) {
        ScratchDirectory scratch;
        ASSERT_TRUE(scratch.ok());
        lay(scratch.path(), {"tmp/data/font.bmp"});
        const std::string data = scratch.path().string() + "/tmp/data";
        ASSERT_EQ(chmod(data.c_str(), 0777), 0);
        EXPECT_FALSE(writableByAnyone(data, 1000)) << "root's folder, open to all";
    }
}

}  // namespace
