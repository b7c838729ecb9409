/*
 * Works out bucket counts from a table of primes and, past its end, by trial division of odd
 * candidates. SizeAfterAdds replays a dictionary's growth from a starting prime, stepping with
 * ExpandPrime until the size holds the count.
 */
#include "engine/nrbf/HashHelpers.h"

#include <iterator>

namespace Velqua::Engine::Nrbf {

namespace {
// .NET's HashHelpers.primes.
constexpr int32_t kPrimes[] = {
    3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
    107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
    919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
    7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
    52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
    389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
    2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
constexpr int32_t kHashPrime = 101;
constexpr int32_t kMaxPrimeArrayLength = 0x7FEFFFFD;
}  // namespace

bool HashHelpers::IsPrime(int32_t candidate) {
    if ((candidate & 1) != 0) {
        // The 64-bit divisor keeps its square from overflowing for candidates near INT32_MAX.
        for (int64_t divisor = 3; divisor * divisor <= candidate; divisor += 2)
            if (candidate % divisor == 0) return false;
        return true;
    }
    return candidate == 2;
}

int32_t HashHelpers::GetPrime(int32_t min) {
    if (min < 0) return 0;
    for (int32_t p : kPrimes)
        if (p >= min) return p;
    // Setting the low bit starts the search on an odd number, and steps of 2 skip the even ones.
    for (int64_t i = (min | 1); i < INT32_MAX; i += 2) {
        auto c = static_cast<int32_t>(i);
        if (IsPrime(c) && ((c - 1) % kHashPrime != 0)) return c;
    }
    return min;
}

int32_t HashHelpers::ExpandPrime(int32_t oldSize) {
    // Doubled in 64 bits, because an oldSize of 2^30 or more would overflow int32_t.
    int64_t newSize = 2 * static_cast<int64_t>(oldSize);
    if (newSize > kMaxPrimeArrayLength && kMaxPrimeArrayLength > oldSize) return kMaxPrimeArrayLength;
    return GetPrime(static_cast<int32_t>(newSize));
}

int32_t HashHelpers::SizeAfterAdds(int32_t count) {
    return SizeAfterAdds(count, 0);
}

// Count 20 with capacity 0 goes 3, 7, 17, 37 and returns 37; count 12 with capacity 10 starts at
// 11 and returns 23.
int32_t HashHelpers::SizeAfterAdds(int32_t count, int32_t capacity) {
    int32_t size = capacity > 0 ? GetPrime(capacity) : 0;
    if (count <= 0) return size;
    if (size == 0) size = GetPrime(0);
    while (size < count) size = ExpandPrime(size);
    return size;
}

}  // namespace Velqua::Engine::Nrbf
