#include "app/bank/APurchaseMgr.h"

namespace app {

namespace {

std::shared_ptr<APurchaseMgr>& current() {
    static std::shared_ptr<APurchaseMgr> manager;
    return manager;
}

} // namespace

std::shared_ptr<APurchaseMgr> APurchaseMgr::gI() {
    return current();
}

void APurchaseMgr::setInstance(std::shared_ptr<APurchaseMgr> manager) {
    current() = std::move(manager);
}

} // namespace app
