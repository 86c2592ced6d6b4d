// The command line: what each combination of options runs, prints and exits with.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Everything written to a temporary stream so far.
std::string contents(std::FILE* file) {
    std::string text;
    // The parser has just written to this stream, so its position is at the end; C also requires a
    // repositioning call between writing and reading.
    std::rewind(file);
    // ch is an int so that EOF stays distinct from every byte value, 0xFF included.
    for (int ch; (ch = std::fgetc(file)) != EOF;) text += static_cast<char>(ch);
    return text;
}

TEST(CommandLine, EachCombinationRunsPrintsAndExitsAsDocumented) {
    struct Case {
        std::vector<const char*> arguments;
        CommandLine::Action action;
        // Compared only in rows whose action is Exit; the 0 in the other rows is a filler.
        int exitStatus;
        double seconds;      // with RunBenchmark
        bool usageOnError;   // the usage goes to standard error
        const char* output;  // start of what goes to standard output
    };
    // The rows pin the edges: the two benchmark options work in either order, 0 and 3601 seconds
    // are refused, "1x" fails for its trailing letter, and -h exits with 0 despite the unknown
    // option after it.
    const Case cases[] = {
        {{}, CommandLine::RunProgram, 0, 3.0, false, ""},
        {{"--benchmark"}, CommandLine::RunBenchmark, 0, 3.0, false, ""},
        {{"--benchmark", "--benchmark-seconds", "0.5"}, CommandLine::RunBenchmark, 0, 0.5, false, ""},
        {{"--benchmark-seconds", "2", "--benchmark"}, CommandLine::RunBenchmark, 0, 2.0, false, ""},
        {{"--benchmark-seconds", "2"}, CommandLine::Exit, 2, 0, true, ""},
        {{"--benchmark", "--benchmark-seconds"}, CommandLine::Exit, 2, 0, true, ""},
        {{"--benchmark", "--benchmark-seconds", "0"}, CommandLine::Exit, 2, 0, true, ""},
        {{"--benchmark", "--benchmark-seconds", "3601"}, CommandLine::Exit, 2, 0, true, ""},
        {{"--benchmark", "--benchmark-seconds", "1x"}, CommandLine::Exit, 2, 0, true, ""},
        {{"--benchmark", "--benchmark-seconds", "inf"}, CommandLine::Exit, 2, 0, true, ""},
        {{"--bogus"}, CommandLine::Exit, 2, 0, true, ""},
        {{"--help"}, CommandLine::Exit, 0, 0, false, "Usage: lumora"},
        {{"-h", "--bogus"}, CommandLine::Exit, 0, 0, false, "Usage: lumora"},
        {{"--version"}, CommandLine::Exit, 0, 0, false, "lumora "},
    };
    for (const Case& c : cases) {
        std::string what = "lumora";
        for (const char* argument : c.arguments) what += std::string(" ") + argument;
        std::vector<const char*> argv = {"lumora"};
        // Unlike main's argv, this one has no null pointer after the last argument, so the parser
        // must stop at the count.
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(out && err);
        const CommandLine result = parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
        EXPECT_EQ(result.action, c.action) << what;
        if (c.action == CommandLine::Exit) {
            EXPECT_EQ(result.exitStatus, c.exitStatus) << what;
        }
        if (c.action == CommandLine::RunBenchmark) {
            // Exact equality holds because 0.5, 2 and 3 have exact binary forms; a row with 0.1
            // would depend on rounding.
            EXPECT_EQ(result.benchmarkSeconds, c.seconds) << what;
        }
        const std::string printed = contents(out), errors = contents(err);
        // rfind from position 0 can match only at the start, so this is a prefix test. An empty
        // prefix matches any text, hence the stricter check below.
        EXPECT_EQ(printed.rfind(c.output, 0), 0u) << what << " printed: " << printed;
        if (!*c.output) {
            EXPECT_EQ(printed, "") << what;
        }
        // Checked both ways: for --help the usage must be on standard output and absent here.
        EXPECT_EQ(errors.find("Usage: lumora") != std::string::npos, c.usageOnError) << what << ": " << errors;
        std::fclose(out);
        std::fclose(err);
    }
}

// What is wrong is said in the first line on standard error: a number of seconds out of range
// is a number all the same.
TEST(CommandLine, SecondsOutOfRangeAreToldFromNoNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "out of range"}, {"-2", "out of range"}, {"1e9", "out of range"}, {"3600.5", "out of range"},
        {"inf", "out of range"}, {"x", "not a number"}, {"2s", "not a number"}, {"nan", "not a number"},
        {"", "not a number"},
    };
    for (const auto& [seconds, said] : cases) {
        const char* argv[] = {"lumora", "--benchmark", "--benchmark-seconds", seconds};
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(out && err);
        const CommandLine result = parseCommandLine(4, argv, out, err);
        EXPECT_EQ(result.action, CommandLine::Exit) << seconds;
        EXPECT_EQ(result.exitStatus, 2) << seconds;
        const std::string errors = contents(err);
        const std::string firstLine = errors.substr(0, errors.find('\n'));
        EXPECT_NE(firstLine.find(said), std::string::npos) << seconds << ": " << firstLine;
        EXPECT_NE(firstLine.find(std::string("'") + seconds + "'"), std::string::npos) << firstLine;
        std::fclose(out);
        std::fclose(err);
    }
}

// --help and --version into a device that takes nothing (a full disk): the failed write is
// said on standard error and the status is not 0.
TEST(CommandLine, UnwrittenHelpOrVersionFails) {
    for (const char* option : {"--help", "--version", "-h"}) {
        std::FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        std::FILE* err = std::tmpfile();
        const char* argv[] = {"lumora", option};
        const CommandLine result = parseCommandLine(2, argv, full, err);
        EXPECT_EQ(result.action, CommandLine::Exit) << option;
        EXPECT_EQ(result.exitStatus, 1) << option;
        const std::string errors = contents(err);
        EXPECT_NE(errors.find("cannot write"), std::string::npos) << option << ": " << errors;
        EXPECT_NE(errors.find("No space left on device"), std::string::npos) << option << ": " << errors;
        std::fclose(full);
        std::fclose(err);
    }
}

}  // namespace
