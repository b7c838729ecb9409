// The insertion-ordered dictionary against a plain list of pairs doing the same: sets
// of new and known keys, removals, lookups of present and absent keys, growth well past
// its first index, and copies. Order, values and lookups must agree after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/util/OrderedMap.h"

namespace Velqua::Test {
namespace {

using Map = Engine::OrderedMap<std::string, int>;
using Model = std::vector<std::pair<std::string, int>>;

void ExpectSame(const Map& map, const Model& model, const std::string& when) {
    ASSERT_EQ(map.size(), model.size()) << when;
    size_t i = 0;
    for (const auto& [k, v] : map) {
        EXPECT_EQ(k, model[i].first) << when << " at " << i;
        EXPECT_EQ(v, model[i].second) << when << " at " << i;
        ++i;
    }
    for (const auto& [k, v] : model) {
        const int* found = map.Find(k);
        ASSERT_NE(found, nullptr) << when << ": " << k;
        EXPECT_EQ(*found, v) << when << ": " << k;
    }
}

TEST(OrderedMap, AgreesWithAListOfPairsThroughSetsRemovalsAndGrowth) {
    struct Case {
        const char* name;
        int keys;  // keys drawn from 0..keys-1
        int steps;
        int removeEvery;  // one step in this many removes (0: never)
        size_t reserve;
    };
    const Case cases[] = {
        {"a few keys, many replacements", 5, 400, 0, 0},
        {"growth past the first index", 3000, 6000, 0, 0},
        {"removals among sets", 200, 3000, 4, 0},
        {"reserved first", 500, 2000, 7, 600},
    };
    for (const Case& c : cases) {
        Map map;
        Model model;
        if (c.reserve) map.Reserve(c.reserve);
        std::mt19937 random(7);
        for (int step = 0; step < c.steps; ++step) {
            std::string key = "k" + std::to_string(random() % static_cast<unsigned>(c.keys));
            auto it = std::find_if(model.begin(), model.end(), [&](const auto& p) { return p.first == key; });
            if (c.removeEvery && step % c.removeEvery == 0) {
                EXPECT_EQ(map.Remove(key), it != model.end()) << c.name;
                if (it != model.end()) model.erase(it);
                EXPECT_FALSE(map.Contains(key)) << c.name;
            } else {
                map.Set(key, step);
                if (it != model.end())
                    it->second = step;
                else
                    model.emplace_back(key, step);
            }
            if (step % 97 == 0) ExpectSame(map, model, std::string(c.name) + " step " + std::to_string(step));
        }
        ExpectSame(map, model, c.name);
        EXPECT_EQ(map.Find("absent"), nullptr) << c.name;
        Map copy = map;
        copy.Set("after the copy", 1);
        ExpectSame(map, model, std::string(c.name) + ", the original after its copy changed");
        model.emplace_back("after the copy", 1);
        ExpectSame(copy, model, std::string(c.name) + ", the copy");
    }
}

TEST(OrderedMap, ValuesStayInPlaceWhileTheMapGrowsAndIndexReadsInsert) {
    Engine::OrderedMap<int, std::string> map;
    map[1] = "one";
    std::string* first = map.Find(1);
    for (int i = 2; i < 5000; ++i) map[i] = std::to_string(i);
    EXPECT_EQ(first, map.Find(1));
    EXPECT_EQ(*first, "one");
    // Reading an absent key through [] adds it with the default value, at the end.
    EXPECT_EQ(map[-1], "");
    EXPECT_EQ(map.size(), 5000u);
    EXPECT_EQ(std::prev(map.end())->first, -1);
    map.Clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.Find(1), nullptr);
    map.Set(3, "three");
    EXPECT_EQ(*map.Find(3), "three");
}

}  // namespace
}  // namespace Velqua::Test
