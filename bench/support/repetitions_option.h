#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bench
{

// The number after "--repetitions" on a benchmark's command line, kept within
// 1..most; `fallback` when the option is not given.
inline int repetitionsOption(int argc, char **argv, int fallback, int most)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--repetitions") == 0)
            return std::clamp(std::atoi(argv[i + 1]), 1, most);
    return fallback;
}

} // namespace bench
