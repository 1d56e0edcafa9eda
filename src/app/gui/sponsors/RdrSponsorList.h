#pragma once

#include "app/gui/sponsors/RdrSponsorBase.h"

namespace app {

// A row of the deck list: the deck row as it is.
class RdrSponsorList : public RdrSponsorBase {
public:
    using RdrSponsorBase::RdrSponsorBase;
};

} // namespace app
