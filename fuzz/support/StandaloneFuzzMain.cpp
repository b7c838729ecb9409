// A stand-in for libFuzzer's driver when the compiler has none (gcc): replays every
// file of the given corpus folders, then runs a bounded number of random mutations of
// them (bit flips, byte changes, truncations, splices, repeats). Deterministic for a
// given --seed. Usage: fuzz_X [--runs=N] [--seed=S] [corpus dirs or files...]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Mutate(Bytes& b, std::mt19937_64& rng, const std::vector<Bytes>& corpus) {
    auto pick = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng() % n); };
    int steps = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 8) {
            case 0:  // flip a bit
                if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
                break;
            case 1:  // set a byte to an interesting value
                if (!b.empty()) {
                    static const uint8_t kInteresting[] = {0, 1, 0x7f, 0x80, 0xff, 0xfe, 0x10, 0x40};
                    b[pick(b.size())] = kInteresting[rng() % sizeof(kInteresting)];
                }
                break;
            case 2:  // truncate
                if (!b.empty()) b.resize(pick(b.size()));
                break;
            case 3:  // insert random bytes
            {
                size_t at = pick(b.size() + 1), n = 1 + pick(8);
                for (size_t i = 0; i < n; ++i) b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(rng()));
                break;
            }
            case 4:  // erase a range
                if (!b.empty()) {
                    size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(16, b.size() - at));
                    b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
                }
                break;
            case 5:  // splice with another corpus entry
                if (!corpus.empty()) {
                    const Bytes& o = corpus[pick(corpus.size())];
                    size_t cut = pick(b.size() + 1), from = pick(o.size() + 1);
                    b.resize(cut);
                    b.insert(b.end(), o.begin() + static_cast<long>(from), o.end());
                }
                break;
            case 6:  // repeat a chunk
                if (!b.empty() && b.size() < (1u << 20)) {
                    size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(64, b.size() - at));
                    Bytes chunk(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
                    b.insert(b.begin() + static_cast<long>(at), chunk.begin(), chunk.end());
                }
                break;
            default:  // overwrite 4 bytes with a random 32-bit value (lengths, counts, ids)
                if (b.size() >= 4) {
                    uint32_t v = static_cast<uint32_t>(rng());
                    std::memcpy(&b[pick(b.size() - 3)], &v, 4);
                }
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 10000;
    uint64_t seed = 1;
    std::vector<Bytes> corpus;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--runs=", 0) == 0) {
            runs = std::atol(a.c_str() + 7);
        } else if (a.rfind("--seed=", 0) == 0) {
            seed = std::strtoull(a.c_str() + 7, nullptr, 10);
        } else if (std::filesystem::is_directory(a)) {
            for (auto& e : std::filesystem::recursive_directory_iterator(a))
                if (e.is_regular_file()) corpus.push_back(ReadFile(e.path()));
        } else if (std::filesystem::is_regular_file(a)) {
            corpus.push_back(ReadFile(a));
        }
    }
    if (corpus.empty()) corpus.push_back({});
    for (auto& c : corpus) LLVMFuzzerTestOneInput(c.data(), c.size());
    std::mt19937_64 rng(seed);
    for (long r = 0; r < runs; ++r) {
        Bytes b = corpus[rng() % corpus.size()];
        Mutate(b, rng, corpus);
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::printf("standalone fuzz driver: %zu corpus inputs, %ld mutations, no failure\n", corpus.size(), runs);
    return 0;
}
