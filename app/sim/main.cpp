// velqua-sim: the game on the headless backend, driven by a script.
//   velqua-sim --data DIR [--clock 2026-12-24T10:00:00] [--seed N] [--lang ko|en] [--packaged DIR]
//              [--size 1080x1920] [--frame-times FILE] --script FILE|-
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/sim/SimDriver.h"
#include "app/sim/SimIO.h"
#include "backends/common/MallocSettings.h"

int main(int argc, char** argv) {
    Velqua::SimDriver::Options options;
    std::string script;
    CLI::App cli{"Plays Velqua Garden without a display, on a virtual clock, from a script.", "velqua-sim"};
    cli.set_version_flag("--version", "velqua-sim " VELQUA_VERSION);
    // The two required options are checked after the parse, so an unknown option is named first.
    cli.add_option("--data", options.dataDir, "folder of the garden (required)")->type_name("DIR");
    cli.add_option("--clock", options.clockStart, "start of the virtual clock (local time)")
        ->type_name("2026-12-24T10:00:00");
    cli.add_option("--seed", options.seed,
                   "start the game's random numbers from this (default: a fresh seed)")
        ->type_name("N");
    cli.add_option("--lang", options.language, "the device's language (default: the locale's)")
        ->type_name("ko|en")
        ->check(CLI::IsMember({"ko", "en"}));
    cli.add_option("--packaged", options.packagedDir, "packaged data (default: the build's or installed one)")
        ->type_name("DIR");
    std::string size;
    cli.add_option("--size", size, "draw at another size (default 1080x1920)")->type_name("WIDTHxHEIGHT");
    cli.add_option("--frame-times", options.frameTimesPath,
                   "draw every changed frame and write one line a frame: frame, milliseconds, label")
        ->type_name("FILE");
    std::string redraw = "changes";
    cli.add_option(
           "--redraw", redraw,
           "with --frame-times: draw each frame again only where it changed, or whole (default changes)")
        ->type_name("changes|whole")
        ->check(CLI::IsMember({"changes", "whole"}));
    cli.add_option("--script", script, "driver script, or - to read commands one line at a time (required)")
        ->type_name("FILE|-");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    for (const auto& [value, name] : {std::pair{&options.dataDir, "--data"}, std::pair{&script, "--script"}})
        if (value->empty()) {
            std::cerr << "velqua-sim: " << name << " is required\nRun with --help for more information.\n";
            return 2;
        }
    int width = 1080, height = 1920;
    if (!size.empty()) {
        char rest = 0;
        if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &rest) != 2 || width < 1 || height < 1 ||
            width > 8192 || height > 8192) {
            std::cerr << "velqua-sim: --size is WIDTHxHEIGHT, for example 540x960\n";
            return 2;
        }
    }
    // A run taking shots draws seldom and holds little between them; one drawing every frame
    // keeps the allocator's habit of reusing its large buffers rather than mapping them anew
    // each frame. Set before any thread starts.
    if (options.frameTimesPath.empty()) Velqua::Engine::Backend::ReturnLargeBuffersToTheSystem();
    if (options.packagedDir.empty()) options.packagedDir = Velqua::GameHost::DefaultPackagedDir(argv[0]);
    Velqua::SimDriver driver(
        options,
        Velqua::MakeHeadlessSimIO(width, height, !options.frameTimesPath.empty(), redraw == "changes"));
    std::string error;
    if (!driver.Start(error)) {
        std::cerr << "velqua-sim: " << error << "\n";
        return 2;
    }
    if (script == "-") return driver.RunScript(std::cin, std::cout, std::cerr, true);
    std::ifstream in(script);
    if (!in) {
        std::cerr << "velqua-sim: cannot read " << script << "\n";
        return 2;
    }
    return driver.RunScript(in, std::cout, std::cerr, false);
}
