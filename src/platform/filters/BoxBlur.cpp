/*
 * Approximates a smooth blur with repeated running-sum boxes, so the cost per sample does not grow
 * with the box width. Box turns a blur width into integer weights; blurPlane then applies it in
 * each pass, along the rows and then down the columns. Both directions overwrite the plane, so
 * each first copies its input into a buffer that is reused between calls. The spread is worked out
 * from the same Box and pass count, which keeps reported areas in step with the pixels.
 */
#include "platform/filters/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {
constexpr int kMaxPasses = 15;

// Quality 0 or less gives no passes: the spread is then 0 and the plane stays as it was.
int passes(int quality) {
    return std::clamp(quality, 0, kMaxPasses);
}

// NaN and infinity count as no blur, which keeps the later conversions to integers in range.
double clampBlur(double blur) {
    return std::isfinite(blur) ? std::clamp(blur, 0.0, 255.0) : 0.0;
}

// One box of `blur` pixels: 2n + 1 whole taps and a fractional tap at each end, in 1/256ths.
struct Box {
    int n = 0;
    std::uint32_t tail = 0;
    std::uint32_t divisor = 256;
    std::uint64_t reciprocal = std::uint64_t{1} << 40;

    explicit Box(double blur) {
        // The centre tap takes one pixel and each side half of the rest. A blur of 4 gives half =
        // 1.5, so n = 1 and tail = 128: weights of 1/2, 1, 1, 1, 1/2.
        double half = (clampBlur(blur) - 1) / 2;
        if (half <= 0) {
            return;
        }
        n = static_cast<int>(std::floor(half));
        tail = static_cast<std::uint32_t>(std::lround((half - n) * 256));
        // The fraction can round up to a whole tap: a half of 1.999 gives n = 1 and tail = 256,
        // which becomes n = 2 and tail = 0.
        if (tail == 256) {
            ++n;
            tail = 0;
        }
        // The total weight in 1/256ths; for a blur of 4 it is 3 * 256 + 2 * 128 = 1024.
        divisor = static_cast<std::uint32_t>(2 * n + 1) * 256 + 2 * tail;
        // 2^48 / divisor, rounded up; the default 2^40 is the same value for a divisor of 256.
        reciprocal = ((std::uint64_t{1} << 48) + divisor - 1) / divisor;
    }
    // sum / divisor, rounded, by a multiplication: exact for every sum a box can make (sum < 256 x
    // divisor and divisor < 2^20).
    std::uint8_t divide(std::uint32_t sum) const {
        return static_cast<std::uint8_t>(((sum + divisor / 2) * reciprocal) >> 48);
    }
    bool identity() const { return n == 0 && tail == 0; }
    // A fractional tap touches one more pixel on each side.
    int reach() const { return n + (tail > 0 ? 1 : 0); }
};

// Blurs one row of `count` samples, through `scratch`.
void blurLine(std::uint8_t* line, int count, const Box& box, std::uint8_t outside,
              std::vector<std::uint32_t>& scratch) {
    if (std::all_of(line, line + count, [outside](std::uint8_t v) { return v == outside; })) {
        return; // the same value everywhere, beyond the ends too: blurring keeps it (glows are mostly clear rows)
    }
    int pad = box.reach();
    // Padding both ends with `outside` lets the loops read past the line without bounds checks.
    scratch.assign(static_cast<std::size_t>(count + 2 * pad), outside);
    for (int i = 0; i < count; ++i) {
        scratch[static_cast<std::size_t>(i + pad)] = line[i];
    }
    // Shifted so that in[0] is the first sample and in[-pad] is still valid.
    const std::uint32_t* in = scratch.data() + pad;
    std::uint32_t inner = 0;
    for (int k = -box.n; k <= box.n; ++k) {
        inner += in[k];
    }
    for (int i = 0; i < count; ++i) {
        std::uint32_t sum = inner * 256;
        // Without a tail the padding is only n wide, so these two outer samples may not exist.
        if (box.tail > 0) {
            sum += box.tail * (in[i - box.n - 1] + in[i + box.n + 1]);
        }
        line[i] = box.divide(sum);
        // Slides the window: with n = 1, going from sample 0 to 1 adds in[2] and drops in[-1]. The
        // last sample skips this, as the next read could pass the padding.
        if (i + 1 < count) {
            inner += in[i + box.n + 1];
            inner -= in[i - box.n];
        }
    }
}
// The same down the columns, a row at a time so that memory is read in order.
void blurColumns(std::uint8_t* plane, int width, int height, const Box& box, std::uint8_t outside,
                 std::vector<std::uint8_t>& source, std::vector<std::uint32_t>& inner) {
    // The window still needs rows above that have already been overwritten, so input is read from
    // this copy.
    source.assign(plane, plane + static_cast<std::ptrdiff_t>(width) * height);
    // Stands in for any row above or below the plane.
    std::vector<std::uint8_t> beyond(static_cast<std::size_t>(width), outside);
    auto row = [&](int y) -> const std::uint8_t* {
        return y < 0 || y >= height ? beyond.data() : source.data() + static_cast<std::ptrdiff_t>(y) * width;
    };
    // One running sum per column, first filled with the window around row 0.
    inner.assign(static_cast<std::size_t>(width), 0);
    for (int k = -box.n; k <= box.n; ++k) {
        const std::uint8_t* r = row(k);
        for (int x = 0; x < width; ++x) {
            inner[static_cast<std::size_t>(x)] += r[x];
        }
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = plane + static_cast<std::ptrdiff_t>(y) * width;
        const std::uint8_t* above = row(y - box.n - 1);
        const std::uint8_t* below = row(y + box.n + 1);
        for (int x = 0; x < width; ++x) {
            // No test for a tail is needed here: row() accepts any index, and a zero tail cancels
            // the term.
            std::uint32_t sum = inner[static_cast<std::size_t>(x)] * 256 + box.tail * (above[x] + below[x]);
            out[x] = box.divide(sum);
        }
        const std::uint8_t* leaving = row(y - box.n);
        for (int x = 0; x < width; ++x) {
            inner[static_cast<std::size_t>(x)] += below[x];
            inner[static_cast<std::size_t>(x)] -= leaving[x];
        }
    }
}
} // namespace

int BoxBlur::spread(double blur, int quality) {
    return Box(blur).reach() * passes(quality);
}

void BoxBlur::blurPlane(std::uint8_t* plane, int width, int height, double blurX, double blurY, int quality,
                        std::uint8_t outside) {
    if (plane == nullptr || width <= 0 || height <= 0) {
        return;
    }
    Box bx(blurX), by(blurY);
    std::vector<std::uint32_t> scratch;
    std::vector<std::uint8_t> source;
    // Each pass blurs the result of the previous one, which is why spread multiplies the reach by
    // the passes.
    for (int pass = 0; pass < passes(quality); ++pass) {
        if (!bx.identity()) {
            for (int y = 0; y < height; ++y) {
                blurLine(plane + static_cast<std::ptrdiff_t>(y) * width, width, bx, outside, scratch);
            }
        }
        if (!by.identity()) {
            blurColumns(plane, width, height, by, outside, source, scratch);
        }
    }
}

} // namespace platform
