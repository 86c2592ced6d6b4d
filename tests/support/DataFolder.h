// A throw-away working folder laid out like the program's own: data/ links every file of the
// source's data/ folder except init.txt, which each test writes itself (or leaves out).
// Entered on construction, left and removed on destruction, like ScratchDirectory.
#pragma once

#include "support/ScratchDirectory.h"

#include <filesystem>
#include <fstream>
#include <string>

class DataFolder : public ScratchDirectory {
public:
    DataFolder() {
        namespace fs = std::filesystem;
        if (!ok()) return;
        fs::create_directory(path() / "data");
        const fs::path source = fs::path(LUMORA_SOURCE_DIR) / "data";
        for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
            if (entry.path().filename() == "init.txt") continue;
            fs::create_symlink(entry.path(), path() / "data" / entry.path().filename());
        }
    }

    // Writes data/init.txt with `text`.
    void writeSettings(const std::string& text) const {
        std::ofstream(path() / "data" / "init.txt", std::ios::binary) << text;
    }
};
