#pragma once

#include <memory>

namespace platform {
class ColorMatrixFilter;
}

namespace framework {

// Ready-made colour filters.
class ColorMatrixFilterUtils final {
public:
    ColorMatrixFilterUtils() = delete;

    // Grey: every colour channel gets the same weighted sum of red, green and blue, times the
    // multiplier (below 1 darkens as it greys); alpha is kept.
    static std::shared_ptr<platform::ColorMatrixFilter> grayscaleFilter(double multiplier = 1);
};

} // namespace framework
