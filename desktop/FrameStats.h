#pragma once

#include <cstddef>
#include <vector>

namespace desktop {

// Frame times of a run, for the overlay (a short moving window) and the benchmark (every frame).
class FrameStats {
public:
    // Room for this many frames is taken up front so that adding never allocates in the run.
    explicit FrameStats(size_t reserve = 8192) { _samples.reserve(reserve); }

    void Add(double seconds);
    void Clear() { _samples.clear(); }
    size_t count() const { return _samples.size(); }
    const std::vector<double>& samples() const { return _samples; }

    // The q-quantile (0..1) of the frame times by the nearest-rank rule; 0 without samples.
    double Quantile(double q) const;
    double Median() const { return Quantile(0.5); }
    double Mean() const;

private:
    std::vector<double> _samples;
    mutable std::vector<double> _sorted;
};

}  // namespace desktop
