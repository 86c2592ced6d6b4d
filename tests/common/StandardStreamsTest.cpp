#include "common/StandardStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string target(int descriptor) {
    char path[64], link[256];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    const ssize_t length = readlink(path, link, sizeof link - 1);
    return length > 0 ? std::string(link, static_cast<std::size_t>(length)) : std::string();
}

// In a child process: closes the descriptors of `closedMask` (bit d for descriptor d), opens
// the missing streams and checks each; the exit status is the number of the first bad one + 1.
int runChild(int closedMask) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string before[3] = {target(0), target(1), target(2)};
        for (int d = 0; d <= 2; ++d)
            if (closedMask & (1 << d)) close(d);
        openMissingStandardStreams();
        // A file opened now must not take a standard descriptor.
        const int next = open("/dev/zero", O_RDONLY);
        if (next <= 2) _exit(10);
        for (int d = 0; d <= 2; ++d) {
            if (fcntl(d, F_GETFD) == -1) _exit(d + 1);
            const bool wasClosed = (closedMask & (1 << d)) != 0;
            if (wasClosed && target(d) != "/dev/null") _exit(d + 1);
            if (!wasClosed && target(d) != before[d]) _exit(d + 1);
        }
        if ((fcntl(1, F_GETFL) & O_ACCMODE) != O_RDWR && (closedMask & 2)) _exit(20);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every combination of closed standard streams: each closed one becomes /dev/null, each open
// one stays what it was, and the next file opened gets a descriptor above 2.
TEST(StandardStreams, ClosedOnesBecomeDevNullOpenOnesStay) {
    for (int mask = 0; mask < 8; ++mask) EXPECT_EQ(runChild(mask), 0) << "closed mask " << mask;
}

}  // namespace
