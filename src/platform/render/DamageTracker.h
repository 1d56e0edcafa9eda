#pragma once

#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <vector>

namespace platform {

class DisplayObject;
class Stage;

// Finds what a frame must draw again. Each object on the stage keeps the stage area its subtree
// covered when last looked at; an object that changed marks that old area and its new one, a removed
// child marks its old one, and changes off the stage or outside every scrollRect mark nothing. The
// walk goes down only where subtree versions moved.
class DamageTracker {
public:
    // More areas than this are merged into one.
    static constexpr std::size_t kMaxAreas = 8;

    // The stage areas to draw again since the last call, in whole pixels, inside the stage, few and
    // apart. Empty when nothing visible changed.
    std::vector<Rectangle> collect(Stage& stage);

private:
    Rectangle walk(DisplayObject& node, const Matrix& parent, const Rectangle& clip, bool redo);
    void add(Rectangle area);

    Rectangle stageArea_;
    std::vector<Rectangle> areas_;
};

} // namespace platform
