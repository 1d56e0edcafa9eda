/*
 * Gives the justifier's virtual destructor its one out-of-line definition.
 */
#include "platform/text/TextJustifier.h"

namespace platform {

TextJustifier::~TextJustifier() = default;

} // namespace platform
