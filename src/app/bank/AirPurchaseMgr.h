#pragma once

#include "app/bank/APurchaseMgr.h"
#include "platform/net/URLVariables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace platform {
class URLLoader;
struct URLRequest;
} // namespace platform

namespace app {

// The device base of the store managers: the site and player ids of the bank service, the form POST that reports to
// it, and the connectivity watch (a lost link ends the action; a purchase started offline is refused). `initialize`
// makes the manager the device kind calls for.
class AirPurchaseMgr : public APurchaseMgr {
public:
    // One POST to the bank service; `answer` holds the answer's text once it completed.
    struct Request {
        std::string answer;
        std::shared_ptr<platform::URLLoader> loader;
    };
    using RequestHandle = std::shared_ptr<Request>;
    using RequestHandler = std::function<void(const RequestHandle&)>;

    AirPurchaseMgr(ProductList products, int siteId, std::int64_t jid);
    ~AirPurchaseMgr() override;

    // Creates the manager of the device: the App Store's on "IOS_DEVICE", on "ANDROID_DEVICE" Amazon's on an Amazon
    // device and Google Play's (with the extra parameters) on any other, elsewhere the plain one. A failure is
    // logged and leaves no manager; the result is the current manager.
    static std::shared_ptr<APurchaseMgr> initialize(ProductList products, int siteId, PurchaseHandler onPurchased,
                                                    std::int64_t jid = -1, nlohmann::json extra = nullptr);

    void setJid(std::int64_t jid) override { this->jid = jid; }
    // Ends the action when the link is lost; when it comes back, onLinkBack.
    void onConnectChanged() override;
    void start() override;

    // One URL-encoded form POST; completion calls `done`, a network failure `failed`, both with the handle returned.
    RequestHandle sendVars(const std::string& address, const platform::URLVariables& fields, RequestHandler done,
                           RequestHandler failed);
    // One POST of a text body, answered the same way.
    RequestHandle sendText(const std::string& address, const std::string& body, RequestHandler done,
                           RequestHandler failed);

    int siteId = -1;
    std::int64_t jid = -1;

protected:
    // The watch exists and reports no link.
    bool offline() const;
    virtual void onLinkBack() {}
    // Every request to the bank service or the store's verification goes out here.
    virtual RequestHandle send(const platform::URLRequest& request, RequestHandler done, RequestHandler failed);

private:
    // Requests under way, held until they end.
    std::set<RequestHandle> requests_;
    bool watching_ = false;
};

} // namespace app
