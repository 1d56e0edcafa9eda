#pragma once

#include "ondrel/containers/UIRenderer.h"

#include <memory>
#include <string>

namespace platform {
class MovieClip;
}

namespace app {

// One player of the search drop-down: the address for a player found by e-mail, else the nickname. The whole row
// is one button.
class RdrPseudoList : public ondrel::UIRenderer {
public:
    RdrPseudoList(double width, double height);

    // What the row shows.
    std::string shownText() const;

protected:
    void onDataChange() override;

private:
    std::shared_ptr<platform::MovieClip> clip_;
};

} // namespace app
