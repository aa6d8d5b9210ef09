#include "desktop/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace desktop {

void FrameStats::Add(double seconds) { _samples.push_back(seconds); }

double FrameStats::Quantile(double q) const {
    if (_samples.empty()) return 0.0;
    q = std::clamp(q, 0.0, 1.0);
    _sorted.assign(_samples.begin(), _samples.end());
    // Nearest rank: the smallest sample with at least q of all samples at or below it.
    auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(_sorted.size())));
    size_t index = rank == 0 ? 0 : rank - 1;
    std::nth_element(_sorted.begin(), _sorted.begin() + static_cast<std::ptrdiff_t>(index), _sorted.end());
    return _sorted[index];
}

double FrameStats::Mean() const {
    if (_samples.empty()) return 0.0;
    double sum = 0.0;
    for (double s : _samples) sum += s;
    return sum / static_cast<double>(_samples.size());
}

}  // namespace desktop
