#pragma once

#include "app/gui/sponsors/RdrSponsorBase.h"

namespace app {

// A row of the choice of active decks: an active deck as the deck row draws it, any other with its colours and
// opacity at three quarters.
class RdrSponsorSelect : public RdrSponsorBase {
public:
    static constexpr double kInactiveFactor = 0.75;

    using RdrSponsorBase::RdrSponsorBase;

protected:
    void onDataChange() override;
};

} // namespace app
