// Where the program's data lives. Its files are read by relative paths (data/init.txt,
// data/font.bmp, data/bazen/...), so the program runs in the folder that holds its data/
// folder; this module only chooses that folder. Plain file-system checks, nothing else: the
// move into the folder and the message when none is found are main()'s.
#pragma once

#include <string>
#include <vector>

struct DataSearch {
    std::string root;                     // folder whose data/ is the program's; empty when none is
    std::vector<std::string> looked;      // every data/ folder looked at, in order
    std::vector<std::string> passedOver;  // those of them left out as anyone's (see below)
};

// True when `dataFolder` may have been made or filled by anyone: it belongs neither to `user`
// nor to root, and it or the folder holding it may be written by every user (a data/ that
// someone else made in /tmp, or one open to all). The program does not read such a folder.
bool writableByAnyone(const std::string& dataFolder, unsigned user);

// True when `dataFolder` holds the program's files: its font (font.bmp) or its pool pictures
// (bazen/), whatever state they are in. init.txt alone does not count (a common name, and
// optional), nor does a data/ folder of some other program.
bool holdsProgramData(const std::string& dataFolder);

// The first folder whose data/ holds the program's files, looking in this order:
//   1. beside the executable: <executable's folder>/data;
//   2. the installed copy: <executable's folder>/../share/lumora/data (bin/ and share/ of one
//      prefix, as `cmake --install` lays them out);
//   3. the working directory: <workingDirectory>/data;
//   4. the folders above the executable's, nearest first (a build folder inside the source).
// A copy that comes with the program wins over a data/ folder that happens to be where it
// was started. A folder that is writableByAnyone for `user` is passed over, whatever it holds.
// `executable` is an absolute path; folders are named without ".." or "/.".
DataSearch findDataRoot(const std::string& executable, const std::string& workingDirectory, unsigned user);
