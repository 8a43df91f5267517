// vimo-validate [ASSET_DIR]: checks the game's content (default "assets") and prints one line per
// problem, naming the file. Exits 1 when anything is wrong, 2 when the folder does not exist.
// vimo-validate --fixed-files: lists the pictures, fonts and particle files the game opens by path.
#include <cstdio>
#include <filesystem>
#include <string>

#include "AssetValidator.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--fixed-files") {
        for (const std::string& file : GameContract::fixedFiles()) std::printf("%s\n", file.c_str());
        return 0;
    }
    const std::string dir = argc > 1 ? argv[1] : "assets";
    if (argc > 2 || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "usage: vimo-validate [ASSET_DIR]  (no asset folder at \"%s\")\n", dir.c_str());
        return 2;
    }
    AssetValidator validator(dir);
    const auto& problems = validator.run();
    for (const std::string& line : problems) std::printf("%s\n", line.c_str());
    if (!problems.empty()) std::fprintf(stderr, "%zu problem(s) in %s\n", problems.size(), dir.c_str());
    return problems.empty() ? 0 : 1;
}
