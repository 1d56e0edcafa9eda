#pragma once

#include "platform/events/EventDispatcher.h"

#include <memory>
#include <string>

namespace app {

// The store purchases of the app. The bank sets the one manager up; until then there is none. Every purchase flow
// ends with ACTION_ENDED, whether it succeeded, failed, was cancelled or timed out.
class APurchaseMgr : public platform::EventDispatcher {
public:
    static constexpr const char* ACTION_ENDED = "APurchaseMgr_ACTION_ENDED";

    ~APurchaseMgr() override = default;

    // The manager, or null before the bank was set up.
    static std::shared_ptr<APurchaseMgr> gI();
    static void setInstance(std::shared_ptr<APurchaseMgr> manager);

    virtual void buyProduct(const std::string& productId, bool withTimeOut = true) = 0;
};

} // namespace app
