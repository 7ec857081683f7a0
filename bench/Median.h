#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <vector>

// The median of samples in nanoseconds, in microseconds.
inline double MedianMicroseconds(std::vector<qint64> samples)
{
    const auto mid = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), mid, samples.end());
    return static_cast<double>(*mid) / 1000.0;
}
