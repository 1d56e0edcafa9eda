#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace platform {

// Where the app finds a platform service: its local implementation, unless a test (or another
// platform) installed another. Each service interface owns one provider.
template <typename Interface> class ServiceProvider {
public:
    using Factory = std::function<std::shared_ptr<Interface>()>;

    explicit ServiceProvider(Factory local) : local_(std::move(local)) {}

    // A new instance, for services the app makes one of per use (a web view).
    std::shared_ptr<Interface> make() const { return installed_ ? installed_() : local_(); }
    // The one instance of the run, for services the app shares (the opener); made on first use.
    std::shared_ptr<Interface> shared() {
        if (!shared_) {
            shared_ = make();
        }
        return shared_;
    }

    void install(Factory factory) {
        installed_ = std::move(factory);
        shared_.reset();
    }
    // Every use gets this instance.
    void install(std::shared_ptr<Interface> instance) {
        install(Factory([instance = std::move(instance)] { return instance; }));
    }
    // Back to the local implementation.
    void reset() { install(Factory()); }

    // Installs a service for the life of a scope (a test), then puts back what was there before.
    class Scope {
    public:
        template <typename Replacement>
        Scope(ServiceProvider& provider, Replacement&& replacement)
            : provider_(provider), installed_(provider.installed_), shared_(provider.shared_) {
            provider_.install(std::forward<Replacement>(replacement));
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() {
            provider_.installed_ = std::move(installed_);
            provider_.shared_ = std::move(shared_);
        }

    private:
        ServiceProvider& provider_;
        Factory installed_;
        std::shared_ptr<Interface> shared_;
    };

private:
    Factory local_;
    Factory installed_;
    std::shared_ptr<Interface> shared_;
};

} // namespace platform
