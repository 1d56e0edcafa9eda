#pragma once

#include "app/gui/amis/RdrAmiList.h"
#include "app/tools/IMaintenanceDelegate.h"

#include <memory>

namespace app {

// An online friend on the challenges screen: the challenge button, or accept and decline when the friend has
// challenged the player. One challenge request from these rows waits for its answer at a time.
class RdrAmiDefiList : public RdrAmiList, public IMaintenanceDelegate {
public:
    RdrAmiDefiList(double width, double height);
    ~RdrAmiDefiList() override;

    // A request from a row waits for its answer.
    static bool inRequest();
    // Gives up the wait (the rows that made it are gone, or its time is over).
    static void releaseRequest();

    void onMaintenanceChange() override;

    const std::shared_ptr<BtnSmall>& btnDefi() const { return btnDefi_; }
    const std::shared_ptr<BtnSmall>& btnRefuser() const { return btnRefuser_; }
    const std::shared_ptr<BtnSmall>& btnAccepter() const { return btnBase; }
    // The three buttons are greyed while this row's request waits.
    bool waiting() const { return waiting_; }

protected:
    void initJoueur() override;
    void afficheResteJoueur() override;
    void onClick(platform::Event& event) override;
    void addedToStageHandler(platform::Event& event) override;
    void onDestroy() override;

private:
    enum class Request { Launch, Accept, Refuse };
    void send(Request request);
    void setWaiting(bool on);
    void applyMaintenance();

    std::shared_ptr<BtnSmall> btnDefi_;
    std::shared_ptr<BtnSmall> btnRefuser_;
    bool waiting_ = false;
    bool maintenanceRegistered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace app
