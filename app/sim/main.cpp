// velqua-sim: the game on the headless backend, driven by a script.
//   velqua-sim --data DIR [--clock 2026-12-24T10:00:00] [--lang ko|en] [--packaged DIR]
//              [--size 1080x1920] [--frame-times FILE] --script FILE|-
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/sim/SimDriver.h"
#include "app/sim/SimIO.h"

int main(int argc, char** argv) {
    Velqua::SimDriver::Options options;
    std::string script;
    int width = 1080, height = 1920;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::cerr << "velqua-sim: " << a << " needs a value\n";
                std::exit(2);
            }
            into = argv[++i];
        };
        if (a == "--data")
            value(options.dataDir);
        else if (a == "--clock")
            value(options.clockStart);
        else if (a == "--lang")
            value(options.language);
        else if (a == "--packaged")
            value(options.packagedDir);
        else if (a == "--script")
            value(script);
        else if (a == "--frame-times")
            value(options.frameTimesPath);
        else if (a == "--size") {
            std::string size;
            value(size);
            char rest = 0;
            if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &rest) != 2 || width < 1 ||
                height < 1 || width > 8192 || height > 8192) {
                std::cerr << "velqua-sim: --size is WIDTHxHEIGHT, for example 540x960\n";
                return 2;
            }
        } else {
            std::cerr
                << "velqua-sim: unknown argument " << a << "\n"
                << "usage: velqua-sim --data DIR [--clock 2026-12-24T10:00:00] [--lang ko|en] [--size WxH] "
                   "[--frame-times FILE] --script "
                   "FILE|-\n";
            return 2;
        }
    }
    if (options.dataDir.empty() || script.empty()) {
        std::cerr << "usage: velqua-sim --data DIR [--clock 2026-12-24T10:00:00] [--lang ko|en] [--size WxH] "
                     "[--frame-times "
                     "FILE] --script FILE|-\n";
        return 2;
    }
    if (!options.language.empty() && options.language != "ko" && options.language != "en") {
        std::cerr << "velqua-sim: --lang is ko or en\n";
        return 2;
    }
    if (options.packagedDir.empty()) options.packagedDir = Velqua::GameHost::DefaultPackagedDir(argv[0]);
    Velqua::SimDriver driver(options,
                             Velqua::MakeHeadlessSimIO(width, height, !options.frameTimesPath.empty()));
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
