/*
 * Reuses SlotCash's building with other art; a size of 0 keeps the icon's own.
 */
#include "app/gui/common/SlotPlix.h"

namespace app {

SlotPlix::SlotPlix(std::int64_t amount, bool big)
    : SlotCash(amount, Arts{"clipIcoPlix", "clipTxtAbsorb", big ? kBigIconSize : 0}) {}

} // namespace app
