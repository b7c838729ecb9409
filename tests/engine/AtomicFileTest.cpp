// A set of files written together: each is whole or not there, one that cannot be written
// leaves the others written, and nothing temporary stays behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/util/AtomicFile.h"
#include "tests/support/TempDir.h"

using Velqua::Engine::AtomicFile;
namespace fs = std::filesystem;

namespace {

// A missing file reads as empty text too, so an empty result alone does not prove that a file is
// there.
std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sorted because directory_iterator gives no fixed order.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the items for WriteAll. The contents live in keep, owned by the caller, so they outlast
// this call even where an item only refers to them; keep must stay alive and unchanged as long as
// the items are used.
std::vector<AtomicFile::Item> Set(const std::vector<std::pair<fs::path, std::string>>& files,
                                  std::vector<std::string>& keep) {
    keep.clear();
    // All strings go in before the first item takes one, since push_back may move those already
    // stored.
    for (const auto& f : files) keep.push_back(f.second);
    std::vector<AtomicFile::Item> items(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        items[i].path = files[i].first.string();
        items[i].bytes = keep[i];
    }
    return items;
}

}  // namespace

TEST(AtomicFileSet, WritesEveryFileOfTheSetInTwoFoldersReplacingWhatWasThere) {
    Velqua::Test::TempDir tmp;
    // Only a is created below; b and its parent folder are left for WriteAll to make.
    const fs::path a = tmp.path() / "a", b = tmp.path() / "b" / "deeper";
    fs::create_directories(a);
    std::ofstream(a / "one") << "old bytes that are longer than the new ones";
    std::vector<std::string> keep;
    std::string big(300000, 'x');
    // One different byte makes a misplaced or repeated part visible, which equal bytes would hide.
    big[12345] = 'y';
    auto items = Set({{a / "one", "1"}, {a / "two", ""}, {b / "three", big}, {a / "four", "4444"}}, keep);
    ASSERT_TRUE(AtomicFile::WriteAll(items));
    for (const auto& item : items) {
        EXPECT_TRUE(item.ok) << item.path;
        EXPECT_TRUE(item.error.empty()) << item.error;
    }
    EXPECT_EQ(Contents(a / "one"), "1");
    // The list of names below proves that this empty file exists.
    EXPECT_EQ(Contents(a / "two"), "");
    EXPECT_EQ(Contents(b / "three"), big);
    EXPECT_EQ(Contents(a / "four"), "4444");
    EXPECT_EQ(Names(a), (std::vector<std::string>{"four", "one", "two"})) << "a temporary file stayed";
    EXPECT_EQ(Names(b), (std::vector<std::string>{"three"}));
}

TEST(AtomicFileSet, AFileThatCannotBeWrittenKeepsWhatWasThereAndLeavesTheOthersWritten) {
    Velqua::Test::TempDir tmp;
    const fs::path dir = tmp.path() / "set";
    fs::create_directories(dir / "blocked");  // a folder where a file should go: no rename over it
    std::ofstream(tmp.path() / "plain") << "a file, not a folder";
    std::vector<std::string> keep;
    // The two failing items stand between two good ones, so the last shows that a failure does not
    // end the run. The second has a folder in its way, the third a regular file where its parent
    // folder should be.
    auto items = Set({{dir / "first", "first"},
                      {dir / "blocked", "never"},
                      {tmp.path() / "plain" / "inside", "no folder to hold it"},
                      {dir / "last", "last"}},
                     keep);
    EXPECT_FALSE(AtomicFile::WriteAll(items));
    EXPECT_TRUE(items[0].ok);
    EXPECT_TRUE(items[3].ok);
    EXPECT_FALSE(items[1].ok);
    EXPECT_NE(items[1].error.find((dir / "blocked").string()), std::string::npos) << items[1].error;
    EXPECT_FALSE(items[2].ok);
    EXPECT_NE(items[2].error.find("inside"), std::string::npos) << items[2].error;
    EXPECT_EQ(Contents(dir / "first"), "first");
    EXPECT_EQ(Contents(dir / "last"), "last");
    EXPECT_TRUE(fs::is_directory(dir / "blocked"));
    EXPECT_TRUE(fs::is_empty(dir / "blocked"));
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"blocked", "first", "last"}))
        << "a temporary file stayed";

    // One file alone reports the same way.
    std::string error;
    EXPECT_FALSE(AtomicFile::Write((dir / "blocked").string(), "again", &error));
    EXPECT_NE(error.find((dir / "blocked").string()), std::string::npos) << error;
    // The failed single write must leave the folder as it was, with no temporary file beside it.
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"blocked", "first", "last"}));
}
