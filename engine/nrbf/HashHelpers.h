// The bucket sizes .NET's Dictionary<K,V> uses, so a dictionary we build stores the
// HashSize .NET would store for it. .NET grows a default dictionary to the smallest
// prime of its table on the first Add (3), then to GetPrime(2 x size) whenever it is
// full: 3, 7, 17, 37, 89, 197, 431... A dictionary made with a capacity starts at
// GetPrime(capacity) instead.
#pragma once

#include <cstdint>

namespace Velqua::Engine::Nrbf {

class HashHelpers {
public:
    // The smallest prime of .NET's table that is >= min; beyond the table, the next
    // prime p >= min with (p - 1) % 101 != 0, as .NET computes it.
    static int32_t GetPrime(int32_t min);
    // The size a full dictionary of oldSize grows to.
    static int32_t ExpandPrime(int32_t oldSize);
    // HashSize after `count` Adds to a new Dictionary<K,V>() (0 when count is 0).
    static int32_t SizeAfterAdds(int32_t count);
    // HashSize of a dictionary created with `capacity` (0 stays unallocated) that then
    // received `count` Adds.
    static int32_t SizeAfterAdds(int32_t count, int32_t capacity);
    static bool IsPrime(int32_t candidate);
};

}  // namespace Velqua::Engine::Nrbf
