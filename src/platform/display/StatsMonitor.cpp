/*
 * Counts frame events over windows of at least a second, then writes the rate and resident memory
 * into a child text field. The constructor subscribes the frame handler, which reads time from the
 * current loop and calls the static helpers when a window closes. The destructor removes the
 * listener by the same owner and method.
 */
#include "platform/display/StatsMonitor.h"

#include "platform/events/Event.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "platform/time/Loop.h"

#include <unistd.h>

#include <cmath>
#include <fstream>

namespace platform {

namespace {
constexpr double kPeriodMs = 1000;
} // namespace

StatsMonitor::StatsMonitor(double width, double height) : field_(std::make_shared<TextField>()) {
    field_->setDefaultTextFormat(TextFormat("Trebuchet MS", 10, 0xFFFFFF));
    field_->setSelectable(false);
    field_->setWidth(width);
    field_->setHeight(height);
    field_->setName("fps");
    addChild(field_);
    setMouseEnabled(false);
    setMouseChildren(false);
    addEventListener(Event::ENTER_FRAME, Listener::member(this, &StatsMonitor::onFrame));
}

StatsMonitor::~StatsMonitor() {
    removeEventListener(Event::ENTER_FRAME, this, &StatsMonitor::onFrame);
}

std::string StatsMonitor::line(int frames, double spanMs, std::uint64_t residentBytes) {
    const long fps = spanMs > 0 ? std::lround(frames * 1000.0 / spanMs) : 0;
    // Adding half a mebibyte first rounds to nearest: 1.5 MiB shows as 2, one byte less as 1.
    const std::uint64_t mb = (residentBytes + 512 * 1024) / (1024 * 1024);
    return std::to_string(fps) + " FPS  " + std::to_string(mb) + " MB";
}

std::uint64_t StatsMonitor::residentBytes() {
    // Linux: the second field of /proc/self/statm is the resident set in pages.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    if (!(statm >> size >> resident)) {
        return 0;
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? resident * static_cast<std::uint64_t>(page) : 0;
}

void StatsMonitor::onFrame(Event& /*event*/) {
    auto* loop = Loop::currentOrNull();
    if (loop == nullptr) {
        return;
    }
    const double now = loop->now();
    // Negative means no window is open yet. This frame only opens one and goes uncounted, so
    // frames_ counts intervals between frames.
    if (since_ < 0) {
        since_ = now;
        frames_ = 0;
        return;
    }
    ++frames_;
    if (now - since_ >= kPeriodMs) {
        // A window can overrun, so the real span is passed: 61 frames in 1016 ms read 60, not 61.
        field_->setText(line(frames_, now - since_, residentBytes()));
        since_ = now;
        frames_ = 0;
    }
}

} // namespace platform
