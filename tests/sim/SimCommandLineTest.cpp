// The executables' command lines: --help names every option, --version says the project's
// version, and an option that does not exist (or a bad value) is named in the error with
// status 2. The window's command line is read before any window opens, so it needs no display.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Runs the two executables from the outside, through a shell, and judges them by exit status and
// combined output alone. The table of programs drives the help and version test, a second table of
// faulty command lines drives the error test, and both go through PathOf and Execute. A program
// that is not built is passed over in two ways: the first test ends there as skipped, the second
// goes on with its next case.
struct Outcome {
    int status = -1;
    std::string out;
};

// Standard error is folded into the output, so a message is found whichever stream it was printed
// on. Input comes from /dev/null: a program that reads it meets the end of file at once instead of
// waiting. The status is -1 when the pipe cannot be opened or the shell does not exit normally.
Outcome Execute(const std::string& exe, const std::string& args) {
    Outcome r;
    FILE* p = popen(("'" + exe + "' " + args + " 2>&1 </dev/null").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

struct Program {
    const char* name;
    std::vector<const char*> options;
};

const Program kPrograms[] = {
    {"velqua-sim",
     {"--data", "--clock", "--lang", "--packaged", "--size", "--frame-times", "--script", "--help",
      "--version"}},
    {"velqua-garden", {"--data", "--size", "--quit-after", "--shot", "--help", "--version"}},
};

std::string PathOf(const char* name) {
    return std::string(VELQUA_BINARY_DIR) + "/app/" + name;
}

}  // namespace

TEST(CommandLine, HelpListsEveryOptionAndVersionSaysTheProjectVersion) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        if (!std::filesystem::exists(PathOf(program.name))) GTEST_SKIP() << "not built";
        Outcome help = Execute(PathOf(program.name), "--help");
        EXPECT_EQ(help.status, 0) << help.out;
        for (const char* option : program.options)
            EXPECT_NE(help.out.find(option), std::string::npos) << option;
        Outcome version = Execute(PathOf(program.name), "--version");
        EXPECT_EQ(version.status, 0);
        // The whole output is compared, not searched, so one extra line on either stream fails the
        // test.
        EXPECT_EQ(version.out, std::string(program.name) + " " + VELQUA_VERSION + "\n");
    }
}

TEST(CommandLine, ABadOptionOrValueIsNamedWithStatusTwo) {
    struct Case {
        const char* program;
        const char* args;
        const char* named;  // what the error must mention
    } cases[] = {
        {"velqua-sim", "--data /nonexistent --script - --bogus", "--bogus"},
        {"velqua-sim", "--data /nonexistent --script - --lang fr", "fr"},
        {"velqua-sim", "--script -", "--data"},
        {"velqua-sim", "--data /nonexistent", "--script"},
        {"velqua-sim", "--data", "--data"},
        {"velqua-sim", "--hlep", "--hlep"},
        {"velqua-sim", "--data /nonexistent --script - --size 540", "WIDTHxHEIGHT"},
        {"velqua-garden", "--window-size 10x10", "--window-size"},
        {"velqua-garden", "--size 540", "WIDTHxHEIGHT"},
        {"velqua-garden", "--size 0x100", "WIDTHxHEIGHT"},
        {"velqua-garden", "--quit-after -1", "--quit-after"},
        {"velqua-garden", "--quit-after soon", "--quit-after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args);
        if (!std::filesystem::exists(PathOf(c.program))) continue;
        Outcome r = Execute(PathOf(c.program), c.args);
        // Status 2 also tells a refused command line from a program the shell could not start,
        // which gives 126 or 127.
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.named), std::string::npos) << r.out;
    }
}
