#pragma once

#include "platform/services/LocalNotifications.h"
#include "platform/services/PushFrame.h"
#include "platform/services/PushService.h"
#include "platform/time/Loop.h"
#include "platform/time/LoopSource.h"

#include <asio.hpp>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Our push layer over the network: the device registers with the push server at the base address ("push.url":
// POST "devices" with its form and the token it holds, kept in the store "pushDevice"), which gives its token and
// where to connect; the connection stays open and brings one line per notification (PushFrame), each handed on in
// the device's form. After a failed registration or a lost connection the device registers again kRetryMs later
// (a server that forgot it gives a new address, told as such) and connects again. The launch notification is asked for
// once
// ("launch?token="). Local notifications are the desktop's (LocalNotifications). Nothing blocks the loop: the
// transfers go through the loop's HTTP client and the socket is one of its I/O sources.
class NetworkPushService final : public PushService,
                                 public LoopSource,
                                 public std::enable_shared_from_this<NetworkPushService> {
public:
    static constexpr const char* STORE_NAME = "pushDevice";
    static constexpr double kRetryMs = 5000;

    explicit NetworkPushService(std::string baseUrl);
    ~NetworkPushService() override;
    NetworkPushService(const NetworkPushService&) = delete;
    NetworkPushService& operator=(const NetworkPushService&) = delete;

    std::string registerDevice(Form form, const std::string& senderId, Events events) override;
    void unregisterDevice() override;
    void takeLaunchNotification(Form form, std::function<void(const nlohmann::json&)> done) override;
    void scheduleLocal(const nlohmann::json& entry) override { local_.schedule(entry); }
    void cancelLocal(const nlohmann::json& id) override { local_.cancel(id); }
    void cancelAllLocal() override { local_.cancelAll(); }
    void setLocalFallback(LocalFallback fallback) override { local_.setFallback(std::move(fallback)); }

    // The connection is open and has said which device it is.
    bool connected() const { return greeted_; }
    std::map<std::string, nlohmann::json> scheduled() const { return local_.scheduled(); }

    void poll() override;
    void collectFds(std::vector<pollfd>& fds) const override;
    bool busy() const override { return registering_ || connecting_ || writing_; }

private:
    std::string heldToken(Form form) const;
    void keepToken(Form form, const std::string& token);
    void sendRegistration(const std::string& held);
    void onRegistered(const std::string& body);
    void retryLater();
    void connect();
    void readMore();
    void lost(const std::string& why);
    void closeSocket();
    void tell(const std::string& status) const;
    bool loopAlive() const { return loop_ != nullptr && !loopLife_.expired(); }
    void attach();

    std::string baseUrl_;
    Form form_ = Form::Google;
    Events events_;
    bool active_ = false;
    std::string token_;
    std::string host_;
    int port_ = 0;

    Loop* loop_ = nullptr;
    std::weak_ptr<const void> loopLife_;
    bool attached_ = false;
    asio::io_context io_;
    std::optional<asio::ip::tcp::socket> socket_;
    std::array<char, 16 * 1024> buffer_{};
    std::string hello_;
    PushFrame::Reader reader_;
    std::uint64_t generation_ = 0;
    bool registering_ = false;
    bool connecting_ = false;
    bool writing_ = false;
    bool greeted_ = false;

    LocalNotifications local_;
};

} // namespace platform
