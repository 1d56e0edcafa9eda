#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Event;
class TextField;

// The runtime's frame-rate and memory readout for administrators: one line of white text, "N FPS  M MB", written
// once a second of the loop's clock from the frames that went by and the process's resident memory.
class StatsMonitor : public Sprite {
public:
    StatsMonitor(double width, double height);
    ~StatsMonitor() override;

    const std::shared_ptr<TextField>& field() const { return field_; }
    // The line for frames counted over a span of milliseconds and a resident size in bytes.
    static std::string line(int frames, double spanMs, std::uint64_t residentBytes);
    // The process's resident memory in bytes (0 where the system does not say).
    static std::uint64_t residentBytes();

private:
    void onFrame(Event& event);

    std::shared_ptr<TextField> field_;
    int frames_ = 0;
    double since_ = -1;
};

} // namespace platform
