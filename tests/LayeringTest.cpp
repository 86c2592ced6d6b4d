// The include arrows between the program's folders. Every source and header of every folder may
// include only from its own folder and from the folders below it in the table here; the build
// links the folders' libraries the same way (CMakeLists.txt) and refuses such an include in a
// compiled file, and this test also covers headers that no file of their folder compiles, with
// file, line and arrow named. A folder that is not in the table may not be included at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder of the program with the folders right below it, which it may include.
const std::map<std::string, std::vector<std::string>> layerTable = {
    {"app", {"scene"}},
    {"scene", {"water", "render", "camera", "ui"}},
    {"water", {"image"}},
    {"render", {"water", "image"}},
    {"camera", {"image"}},
    {"ui", {"image"}},
    {"image", {"platform"}},
    {"platform", {"common"}},
    {"common", {}},
};

// The folder an include line names: "scene" for `#include "scene/Scene.h"`, and for the same
// with blanks around the `#` or in angle brackets. Nothing for other lines and for names
// without a folder (a file beside the includer).
struct IncludedFolder {
    std::string folder;
    bool angle = false;  // <...>: may also be a system header such as <GL/gl.h>
};
std::optional<IncludedFolder> includedFolder(const std::string& line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return std::nullopt;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return std::nullopt;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return std::nullopt;
    const bool angle = line[i] == '<';
    const std::size_t end = line.find(angle ? '>' : '"', i + 1);
    if (end == std::string::npos) return std::nullopt;
    const std::string name = line.substr(i + 1, end - i - 1);
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos) return std::nullopt;
    return IncludedFolder{name.substr(0, slash), angle};
}

// Every folder `folder` may include: itself and all below it. Empty when the table leads from
// `folder` back to itself, which no arrow may do.
std::set<std::string> reachable(const std::string& folder) {
    std::set<std::string> seen;
    std::vector<std::string> open = layerTable.at(folder);
    while (!open.empty()) {
        const std::string next = open.back();
        open.pop_back();
        if (next == folder) return {};
        if (!seen.insert(next).second) continue;
        const auto below = layerTable.find(next);
        if (below != layerTable.end()) open.insert(open.end(), below->second.begin(), below->second.end());
    }
    seen.insert(folder);
    return seen;
}

std::string joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// One line of complaint for each include in `text` (the file `path` of `folder`) that runs
// against the arrow or names a folder of the source tree that is no layer.
std::vector<std::string> wrongIncludes(const std::string& folder, const std::string& path, const std::string& text) {
    const std::set<std::string> allowed = reachable(folder);
    std::vector<std::string> wrong;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::optional<IncludedFolder> included = includedFolder(line);
        if (!included || allowed.count(included->folder)) continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (layerTable.count(included->folder)) {
            wrong.push_back(where + folder + " -> " + included->folder + " runs against the arrow (" + folder +
                            " may include " + joined(allowed) + ")");
        } else if (!included->angle) {
            wrong.push_back(where + "includes from " + included->folder + "/, which is no folder of the program");
        }
    }
    return wrong;
}

TEST(Layering, IncludeLinesNameTheirFolder) {
    struct Case {
        const char* line;
        const char* folder;  // nullptr: no folder
        bool angle;
    };
    const Case cases[] = {
        {"#include \"scene/Scene.h\"", "scene", false},
        {"  #  include \"platform/Platform.h\"  // the seam", "platform", false},
        {"#\tinclude\t<image/Image.h>", "image", true},
        {"#include <GL/gl.h>", "GL", true},
        {"#include \"FuzzSupport.h\"", nullptr, false},
        {"#include <cstdio>", nullptr, true},
        {"// #include \"scene/Scene.h\"", nullptr, false},
        {"#pragma once", nullptr, false},
        {"#include \"scene/Scene.h", nullptr, false},
        {"", nullptr, false},
    };
    for (const Case& c : cases) {
        const std::optional<IncludedFolder> found = includedFolder(c.line);
        if (!c.folder) {
            EXPECT_FALSE(found) << c.line;
            continue;
        }
        ASSERT_TRUE(found) << c.line;
        EXPECT_EQ(found->folder, c.folder) << c.line;
        EXPECT_EQ(found->angle, c.angle) << c.line;
    }
}

// The table's arrows point downwards only: no folder reaches itself, every folder named below
// another is in the table, and the folders reach what the arrow says.
TEST(Layering, TableRunsDownwardsOnly) {
    for (const auto& [folder, below] : layerTable) {
        EXPECT_FALSE(reachable(folder).empty()) << folder << " reaches itself";
        for (const std::string& lower : below) EXPECT_TRUE(layerTable.count(lower)) << folder << " -> " << lower;
    }
    const std::pair<const char*, const char*> reach[] = {
        {"common", "common"},
        {"platform", "common, platform"},
        {"image", "common, image, platform"},
        {"water", "common, image, platform, water"},
        {"render", "common, image, platform, render, water"},
        {"camera", "camera, common, image, platform"},
        {"ui", "common, image, platform, ui"},
        {"scene", "camera, common, image, platform, render, scene, ui, water"},
        {"app", "app, camera, common, image, platform, render, scene, ui, water"},
    };
    for (const auto& [folder, names] : reach) EXPECT_EQ(joined(reachable(folder)), names) << folder;
}

TEST(Layering, WrongIncludesAreNamedWithFileLineAndArrow) {
    const std::string text =
        "#include \"image/Texture.h\"\n"
        "\n"
        "#include \"platform/Platform.h\"\n"
        "#include \"scene/Scene.h\"\n"
        "#include <render/Fresnel.h>\n"
        "#include \"support/FakePlatform.h\"\n"
        "#include <GL/gl.h>\n";
    const std::vector<std::string> expected = {
        "image/Texture.cpp:4: image -> scene runs against the arrow (image may include common, image, platform)",
        "image/Texture.cpp:5: image -> render runs against the arrow (image may include common, image, platform)",
        "image/Texture.cpp:6: includes from support/, which is no folder of the program",
    };
    EXPECT_EQ(wrongIncludes("image", "image/Texture.cpp", text), expected);
    // Sideways between peers is against the arrow too; render -> water is the one exception.
    EXPECT_EQ(wrongIncludes("camera", "camera/Camera.cpp", "#include \"ui/Menu.h\"\n").size(), 1u);
    EXPECT_TRUE(wrongIncludes("render", "render/X.cpp", "#include \"water/WaterSurface.h\"\n").empty());
    EXPECT_EQ(wrongIncludes("water", "water/X.cpp", "#include \"render/Fresnel.h\"\n").size(), 1u);
}

// Every source and header of the program obeys the arrow.
TEST(Layering, EveryIncludeOfTheProgramRunsDownwards) {
    const fs::path root = LUMORA_SOURCE_DIR;
    std::vector<std::string> wrong;
    for (const auto& [folder, below] : layerTable) {
        ASSERT_TRUE(fs::is_directory(root / folder)) << (root / folder);
        int files = 0;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            ASSERT_TRUE(file) << entry.path();
            std::ostringstream text;
            text << file.rdbuf();
            const std::vector<std::string> found =
                wrongIncludes(folder, entry.path().lexically_relative(root).string(), text.str());
            wrong.insert(wrong.end(), found.begin(), found.end());
            ++files;
        }
        EXPECT_GT(files, 0) << "no source or header in " << folder << "/";
    }
    std::sort(wrong.begin(), wrong.end());
    std::string report;
    for (const std::string& line : wrong) report += line + "\n";
    EXPECT_TRUE(wrong.empty()) << report;
}

}  // namespace
