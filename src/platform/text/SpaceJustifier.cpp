/*
 * Copies a justifier by building another with the same locale and mode.
 */
#include "platform/text/SpaceJustifier.h"

namespace platform {

std::shared_ptr<TextJustifier> SpaceJustifier::clone() const {
    return std::make_shared<SpaceJustifier>(locale(), lineJustification());
}

} // namespace platform
