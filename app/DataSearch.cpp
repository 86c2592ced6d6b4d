#include "app/DataSearch.h"

#include <sys/stat.h>

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder that holds `path`: "/a/b" for "/a/b/c", "/" for "/a"; empty when there is none.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || path == "/") return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string joined(const std::string& folder, const char* name) {
    return folder == "/" ? folder + name : folder + "/" + name;
}

}  // namespace

bool writableByAnyone(const std::string& dataFolder, unsigned user) {
    struct stat folder, holder;
    if (stat(dataFolder.c_str(), &folder) != 0) return false;  // nothing there to read either
    if (folder.st_uid == user || folder.st_uid == 0) return false;
    if (folder.st_mode & S_IWOTH) return true;
    const std::string parent = parentOf(dataFolder);
    return !parent.empty() && stat(parent.c_str(), &holder) == 0 && (holder.st_mode & S_IWOTH) != 0;
}

bool holdsProgramData(const std::string& dataFolder) {
    // A FIFO or a folder in the font's place still marks the folder as the program's; the
    // loader then says what is wrong with it.
    return exists(joined(dataFolder, "font.bmp")) || isFolder(joined(dataFolder, "bazen"));
}

DataSearch findDataRoot(const std::string& executable, const std::string& workingDirectory, unsigned user) {
    DataSearch search;
    const auto tryRoot = [&search, user](const std::string& root) {
        if (root.empty() || !search.root.empty()) return;
        const std::string data = joined(root, "data");
        for (const std::string& seen : search.looked)
            if (seen == data) return;
        search.looked.push_back(data);
        if (!holdsProgramData(data)) return;
        if (writableByAnyone(data, user)) {
            search.passedOver.push_back(data);
            return;
        }
        search.root = root;
    };
    const std::string beside = parentOf(executable);
    tryRoot(beside);
    const std::string prefix = parentOf(beside);
    if (!prefix.empty()) tryRoot(joined(joined(prefix, "share"), "lumora"));
    tryRoot(workingDirectory);
    for (std::string above = prefix; !above.empty(); above = parentOf(above)) tryRoot(above);
    return search;
}
