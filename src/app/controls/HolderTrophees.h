#pragma once

#include "app/controls/IHolderTrophees.h"
#include "app/core/IPopMessageMgr.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framework {
class GatewayAbstract;
class IGameCenterManager;
} // namespace framework

namespace app {

// The trophies ("trophees" of the start-up data, and those fetched one by one later) and the trophy events that
// gateway answers carry. One holder lives for the whole run (gI) and keeps its list between reloads until it is
// replaced; the records are the server's, handed out themselves (the trophy dialog marks one "possede").
class HolderTrophees final : public IHolderTrophees, public std::enable_shared_from_this<HolderTrophees> {
public:
    using Record = std::shared_ptr<nlohmann::json>;
    // Given the trophy, or null when the server has none.
    using TropheeCallback = std::function<void(const Record& trophee)>;

    // What the holder calls, held weakly; a missing one is skipped.
    struct Services {
        std::weak_ptr<IPopMessageMgr> popMessageMgr;
        std::weak_ptr<framework::GatewayAbstract> gateway;
        std::weak_ptr<framework::IGameCenterManager> gameCenter;
    };

    static constexpr const char* ACTION_GET_TROPHEE = "TropheeGateway_get_trophee_by_id";

    // The run's holder, made on first use.
    static const std::shared_ptr<HolderTrophees>& gI();

    HolderTrophees() = default;

    void setServices(Services services) { _services = std::move(services); }

    // Keeps the list's records (what is not a record is left out) and rebuilds the index by "id"; of two records
    // with one id the index keeps the first.
    void setTrophees(const nlohmann::json& list);
    const std::vector<Record>& getTrophees() const { return _trophees; }
    // The held trophy (12 and "12" are one id), or null.
    Record getTropheeByID(const nlohmann::json& tropheeID) const;

    // A held trophy goes to the callback at once; any other is asked of the server
    // ("TropheeGateway_get_trophee_by_id"), kept and handed over when it comes. A refusal, a failed request or an
    // answer without a trophy record with an id gives null and keeps the list as it was; a trophy that was held in
    // the meantime is not added twice, the held record is handed over.
    void getTropheeByIDFromServer(const nlohmann::json& tropheeID, TropheeCallback callback = {});
    // The same for a callback that belongs to an owner (a popup): when the answer comes after the owner is gone,
    // the trophy is still kept but the callback is not called.
    void getTropheeByIDFromServer(const nlohmann::json& tropheeID, TropheeCallback callback,
                                  std::weak_ptr<const void> owner);

    // Sets the held trophy's "progression"; on an iOS device also reports it to Game Center against the trophy's
    // "target". A trophy that is not held is skipped.
    void setTropheeProgression(const nlohmann::json& tropheeID, const nlohmann::json& progression);

    // The answer's "tropheesDeclenchement": a "trophee" popup per "success" entry in answer order, then one for
    // every "progress" entry together, then the progress of each "refresh_progress" entry. Other types are ignored.
    void handleGatewayResult(const nlohmann::json& data) override;

private:
    void fetch(const nlohmann::json& tropheeID, TropheeCallback callback,
               std::optional<std::weak_ptr<const void>> owner);
    Record keepFetched(const nlohmann::json& answer);
    void showPopup(const nlohmann::json& options);

    std::vector<Record> _trophees;
    std::map<std::string, Record> _tropheesById;
    Services _services;
};

} // namespace app
