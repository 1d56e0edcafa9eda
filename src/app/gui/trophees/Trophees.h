#pragma once

#include "ondrel/containers/UIGroup.h"

#include <memory>

namespace ondrel {
class UIListRenderer;
}
namespace platform {
class TextField;
}

namespace app {

// Every trophy of the game with the player's progress, as the trophy holder has them when the screen opens: one
// RdrTropheeList row each, six showing at a time.
class Trophees : public ondrel::UIGroup {
public:
    static constexpr int kRowsShown = 6;
    static constexpr double kGap = 10;

    Trophees(double width, double height);
    ~Trophees() override;

    const std::shared_ptr<ondrel::UIListRenderer>& list() const { return list_; }

protected:
    void onDestroy() override;

private:
    std::shared_ptr<Trophees*> alive_;
    std::shared_ptr<ondrel::UIListRenderer> list_;
};

} // namespace app
