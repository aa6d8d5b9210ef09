/*
 * Turns the statistics a DesktopApp gathered while recording into a single line of JSON. Times
 * arrive in seconds and leave mostly as milliseconds, and the record totals are divided by the
 * frame count to give per-frame figures.
 */
#include "app/FrameBenchReport.h"

#include <algorithm>

#include <fmt/format.h>

#include "desktop/DesktopApp.h"
#include "engine/core/AllocationCount.h"
#include "engine/core/Application.h"

std::string FrameBenchJson(const char* bench, desktop::DesktopApp& app, const std::string& extra) {
    const desktop::FrameStats& frames = app.frameTimes();
    const desktop::FrameStats& work = app.workTimes();
    double elapsed = 0.0, longest = 0.0;
    // Elapsed time is the sum of the frame times, not a clock read. Frames of 10, 10 and 40 ms
    // give 0.06 s, so fps is 3 / 0.06 = 50 while fps_median is 1000 / 10 = 100.
    for (double s : frames.samples()) {
        elapsed += s;
        longest = std::max(longest, s);
    }
    const double median = frames.Median() * 1000.0, p99 = frames.Quantile(0.99) * 1000.0;
    std::string phases;
    for (int p = 0; p < desktop::FramePhases::PHASE_COUNT; ++p) {
        const auto phase = static_cast<desktop::FramePhases::Phase>(p);
        const desktop::FrameStats& s = app.phases().Of(phase);
        // The comma goes before each phase but the first, so the joined text fits between braces
        // as it is.
        phases += fmt::format(R"({}"{}":{{"ms_mean":{:.3f},"ms_median":{:.3f},"ms_p99":{:.3f}}})", p ? "," : "",
                              desktop::FramePhases::Name(phase), s.Mean() * 1000.0, s.Median() * 1000.0,
                              s.Quantile(0.99) * 1000.0);
    }
    const desktop::DesktopApp::RecordTotals& t = app.recordTotals();
    // With no frames recorded the totals are divided by 1, which avoids a division by zero.
    const double n = frames.count() > 0 ? static_cast<double>(frames.count()) : 1.0;
    const std::string& renderer = app.window().rendererName();
    // Allocations are written as null, not 0, when they are not counted, so a reader can tell the
    // two apart.
    return fmt::format(
        R"({{"bench":"{}",{}"width":{},"height":{},"frames":{},"seconds":{:.1f},)"
        R"("frame_ms_median":{:.2f},"frame_ms_p99":{:.2f},"frame_ms_max":{:.2f},"fps_median":{:.1f},"fps":{:.1f},)"
        R"("work_ms_median":{:.2f},"work_ms_p99":{:.2f},"phases":{{{}}},)"
        R"("per_frame":{{"draw_calls":{:.1f},"triangles":{:.0f},"state_changes":{:.1f},"allocations":{}}},)"
        R"("surface_programs":{},"msaa":{},"vsync":{},"renderer":"{}"}})",
        bench, extra, engine::Screen::width(), engine::Screen::height(), frames.count(), elapsed, median, p99,
        longest * 1000.0, median > 0 ? 1000.0 / median : 0.0,
        elapsed > 0 ? static_cast<double>(frames.count()) / elapsed : 0.0, work.Median() * 1000.0,
        work.Quantile(0.99) * 1000.0, phases, static_cast<double>(t.drawCalls) / n,
        static_cast<double>(t.triangles) / n, static_cast<double>(t.stateChanges) / n,
        engine::AllocationsCounted() ? fmt::format("{:.3f}", static_cast<double>(t.allocations) / n) : "null",
        app.renderer().surfacePrograms(), app.window().msaaSamples(), app.window().vsync(), renderer);
}
