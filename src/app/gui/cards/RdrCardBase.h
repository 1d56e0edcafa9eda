#pragma once

#include "ondrel/containers/UIRenderer.h"

#include <memory>

namespace app {

class CardBaseMc;

// A paged card list's cell: one catalogue card at the small size, made anew only when the record's id changes.
class RdrCardBase : public ondrel::UIRenderer {
public:
    RdrCardBase(double pWidth, double pHeight);

    // The "id" of the record shown; -1 before the first.
    int id = -1;
    const std::shared_ptr<CardBaseMc>& uiCard() const { return uiCard_; }

protected:
    void onDataChange() override;

private:
    std::shared_ptr<CardBaseMc> uiCard_;
};

} // namespace app
