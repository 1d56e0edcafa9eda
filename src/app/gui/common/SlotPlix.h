#pragma once

#include "app/gui/common/SlotCash.h"

namespace app {

// The plix badge: the crystal badge's twin with the plix icon (175 x 175 when big).
class SlotPlix : public SlotCash {
public:
    static constexpr double kBigIconSize = 175;

    explicit SlotPlix(std::int64_t amount, bool big = true);
};

} // namespace app
