#pragma once

#include "app/gui/amis/RdrAmiList.h"

#include <memory>

namespace app {

// One friend request received: the friend row with accept and decline; either answer is followed by a poll.
class RdrAmiInvitationList : public RdrAmiList {
public:
    RdrAmiInvitationList(double width, double height);

    const std::shared_ptr<BtnSmall>& btnAccepter() const { return btnBase; }
    const std::shared_ptr<BtnSmall>& btnRefuser() const { return btnRefuser_; }

protected:
    void initJoueur() override;
    void afficheResteJoueur() override;
    void onClick(platform::Event& event) override;

private:
    void answer(const char* action);

    std::shared_ptr<BtnSmall> btnRefuser_;
};

} // namespace app
