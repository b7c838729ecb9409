// Build-time picture generator. It draws every cat's face, body and lower half from the cat's
// fixed look, copies the hand-drawn pictures from the content folder, and removes packaged
// pictures whose source is gone, so the packaged Art folder always matches the sources.
// Usage: velqua-art-gen <content/art folder> <packaged Art folder>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include "CatLook.h"
#include "CatPainter.h"

namespace fs = std::filesystem;

namespace {

bool WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "art-gen: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

bool IsPicture(const fs::path& p) {
    return p.extension() == ".svg" || p.extension() == ".txt";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velqua-art-gen <content/art folder> <packaged Art folder>\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const fs::path source = argv[1];
    const fs::path out = argv[2];
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        std::fprintf(stderr, "art-gen: no source folder %s\n", source.string().c_str());
        return 1;
    }
    std::set<fs::path> written;
    std::uintmax_t bytes = 0;
    bool ok = true;

    // Hand-drawn pictures: every .svg and .txt below the source folder, same relative place.
    for (const auto& e : fs::recursive_directory_iterator(source, ec)) {
        if (!e.is_regular_file() || !IsPicture(e.path())) continue;
        const fs::path rel = fs::relative(e.path(), source);
        const fs::path dst = out / rel;
        fs::create_directories(dst.parent_path(), ec);
        if (!fs::copy_file(e.path(), dst, fs::copy_options::overwrite_existing, ec)) {
            std::fprintf(stderr, "art-gen: cannot copy %s: %s\n", rel.string().c_str(), ec.message().c_str());
            ok = false;
            continue;
        }
        written.insert(dst);
        bytes += fs::file_size(dst, ec);
    }
    const size_t copied = written.size();

    const fs::path cats = out / "cats";
    fs::create_directories(cats, ec);
    for (int n = 1; n <= ArtGen::kCatCount; ++n) {
        const ArtGen::CatLook look = ArtGen::LookOf(n);
        char num[8];
        std::snprintf(num, sizeof num, "%02d", n);
        const std::pair<const char*, std::string> pieces[] = {{"cat_face_", ArtGen::DrawFace(look)},
                                                              {"cat_body_", ArtGen::DrawBody(look)},
                                                              {"cat_lower_", ArtGen::DrawLower(look)}};
        for (const auto& [prefix, text] : pieces) {
            const fs::path file = cats / (std::string(prefix) + num + ".svg");
            ok = WriteFile(file, text) && ok;
            written.insert(file);
            bytes += text.size();
        }
    }

    // Pictures left over from sources that were removed or renamed.
    size_t removed = 0;
    for (const auto& e : fs::recursive_directory_iterator(out, ec)) {
        if (e.is_regular_file() && IsPicture(e.path()) && written.count(e.path()) == 0) {
            fs::remove(e.path(), ec);
            ++removed;
        }
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("art-gen: %zu pictures copied, %zu cat pieces drawn, %zu stale removed, %.1f KiB, %.0f ms\n",
                copied, written.size() - copied, removed, double(bytes) / 1024, ms);
    return ok ? 0 : 1;
}
