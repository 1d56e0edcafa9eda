#include "platform/support/ReferenceImage.h"

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace testsupport {

namespace {

struct SurfaceHolder {
    cairo_surface_t* surface;
    ~SurfaceHolder() { cairo_surface_destroy(surface); }
};

int channelDiff(std::uint32_t a, std::uint32_t b, int shift) {
    return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
}

} // namespace

testing::AssertionResult matchesReference(cairo_surface_t* surface, const std::string& name, int channelTolerance,
                                          double badFraction) {
    namespace fs = std::filesystem;
    fs::path path = fs::path(DOZ_TEST_SOURCE_DIR) / "tests" / "data" / (name + ".png");
    const char* update = std::getenv("DOZ_UPDATE_REFERENCES");
    cairo_surface_flush(surface);
    if (update != nullptr && std::string_view(update) == "1") {
        fs::create_directories(path.parent_path());
        if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
            return testing::AssertionFailure() << "could not write " << path;
        }
        return testing::AssertionSuccess() << "wrote " << path;
    }

    SurfaceHolder reference{cairo_image_surface_create_from_png(path.c_str())};
    if (cairo_surface_status(reference.surface) != CAIRO_STATUS_SUCCESS) {
        return testing::AssertionFailure() << "no reference " << path << " (DOZ_UPDATE_REFERENCES=1 writes it)";
    }
    // The reference may have been stored as RGB24 when opaque; compare through an ARGB32 copy.
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (cairo_image_surface_get_width(reference.surface) != w ||
        cairo_image_surface_get_height(reference.surface) != h) {
        return testing::AssertionFailure() << "size differs from " << path;
    }
    SurfaceHolder expected{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)};
    cairo_t* cr = cairo_create(expected.surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, reference.surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(expected.surface);

    const auto* got = cairo_image_surface_get_data(surface);
    const auto* want = cairo_image_surface_get_data(expected.surface);
    int gotStride = cairo_image_surface_get_stride(surface),
        wantStride = cairo_image_surface_get_stride(expected.surface);
    bool opaqueTarget = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    long bad = 0;
    int worst = 0;
    for (int y = 0; y < h; ++y) {
        const auto* g = reinterpret_cast<const std::uint32_t*>(got + y * gotStride);
        const auto* e = reinterpret_cast<const std::uint32_t*>(want + y * wantStride);
        for (int x = 0; x < w; ++x) {
            std::uint32_t a = opaqueTarget ? (g[x] | 0xFF000000u) : g[x];
            int d = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                d = std::max(d, channelDiff(a, e[x], shift));
            }
            worst = std::max(worst, d);
            if (d > channelTolerance) {
                ++bad;
            }
        }
    }
    if (static_cast<double>(bad) > badFraction * w * h) {
        fs::path actual = fs::path(DOZ_BINARY_DIR) / "test-output" / (name + ".actual.png");
        fs::create_directories(actual.parent_path());
        cairo_surface_write_to_png(surface, actual.c_str());
        return testing::AssertionFailure() << bad << " of " << w * h << " pixels differ from " << path
                                           << " (worst channel difference " << worst << "); got " << actual;
    }
    return testing::AssertionSuccess();
}

} // namespace testsupport
