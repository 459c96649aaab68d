#pragma once

#include <algorithm>
#include <vector>

namespace drivetest
{
// The delay (0..maxShift, to a fraction of a sample) at which `late` best
// matches `early`: least squared difference, refined by a parabola.
inline double bestAlignment (const std::vector<float>& early, const std::vector<float>& late, int maxShift)
{
    std::vector<double> error ((size_t) maxShift + 1, 0.0);
    for (int s = 0; s <= maxShift; ++s)
        for (size_t i = (size_t) maxShift; i < late.size(); ++i)
        {
            const double d = (double) late[i] - (double) early[i - (size_t) s];
            error[(size_t) s] += d * d;
        }
    const auto best = (int) (std::min_element (error.begin(), error.end()) - error.begin());
    if (best == 0 || best == maxShift)
        return best;
    const double a = error[(size_t) best - 1], b = error[(size_t) best], c = error[(size_t) best + 1];
    return best + 0.5 * (a - c) / (a - 2.0 * b + c);
}
} // namespace drivetest
