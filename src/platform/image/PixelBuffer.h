#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A plain picture in memory: premultiplied 32-bit ARGB pixels in native byte order (the layout of
// Cairo's ARGB32), row after row without padding. What decoders give and encoders take.
class PixelBuffer {
public:
    // Pixel count above which a picture is refused.
    static constexpr std::int64_t kMaxPixels = 16777215;

    PixelBuffer() = default;
    // Every pixel `fill` (premultiplied); `transparent` false says that every pixel is meant opaque.
    PixelBuffer(int width, int height, bool transparent, std::uint32_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    bool empty() const { return pixels_.empty(); }
    std::uint32_t* row(int y) {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }
    const std::uint32_t* row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }
    // Hands the pixels over; the buffer is empty afterwards.
    std::vector<std::uint32_t> release();

private:
    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    std::vector<std::uint32_t> pixels_;
};

} // namespace platform
