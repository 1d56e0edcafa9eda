#pragma once

#include "framework/tools/gui/DragScrollControler.h"

#include <functional>

namespace framework {

// Drag scrolling by pages: when a drag ends the content glides to a page, the nearest one after a
// slow drag or the next one in the direction of a quick flick, and a callback reports the page. Page k
// lies at maxPos + offsetPage - k x pageSize on each axis.
class DragScrollControler_PerPage : public DragScrollControler {
public:
    // (pageX, pageY, lastPageX, lastPageY), pages counted from 0.
    using PageCallback = std::function<void(int pageX, int pageY, int lastPageX, int lastPageY)>;

    DragScrollControler_PerPage(std::shared_ptr<platform::DisplayObjectContainer> target,
                                std::shared_ptr<platform::DisplayObject> mask,
                                std::shared_ptr<platform::DisplayObject> background = nullptr,
                                std::string listenerGroup = {}, bool autoInit = true);

    void manualInit(bool reposAtMax = true) override;
    void manualUpdatePage();

    int offsetPageX = 0;
    int offsetPageY = 0;
    int pageWidth = 1;
    int pageHeight = 1;
    // Pixels per frame.
    int autoSpeed = 60;
    double CHANGEPAGE_ONFASTMOVE_SPEEDMINX = 8;
    double CHANGEPAGE_ONFASTMOVE_SPEEDMINY;
    PageCallback onPageCallback;

    bool stabilized() const { return stabilized_; }
    const platform::Point& lastSpeed() const { return lastSpeed_; }

protected:
    void framing(platform::Event& event) override;

private:
    // The page position an axis glides to after a release.
    static double goalOnAxis(double position, double maxPos, int offset, int page, double speed, double threshold);

    bool stabilized_ = false;
    std::optional<platform::Point> goal_;
    platform::Point lastSpeed_;
};

} // namespace framework
