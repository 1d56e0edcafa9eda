#pragma once

#include <gtest/gtest.h>

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace testsupport {

// Compares an ARGB32 surface with tests/data/<name>.png. A pixel matches when no channel differs by more
// than `channelTolerance`; the image matches when at most `badFraction` of its pixels do not. Setting
// DOZ_UPDATE_REFERENCES=1 writes the reference instead, so references only change on purpose.
testing::AssertionResult matchesReference(cairo_surface_t* surface, const std::string& name, int channelTolerance = 3,
                                          double badFraction = 0.002);

} // namespace testsupport
