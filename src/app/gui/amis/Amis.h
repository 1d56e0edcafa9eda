#pragma once

#include "app/gui/amis/AmisFrame.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace app {

class BtnAction;
class IAmisDelegate;

// The friends screen, and on its static side the friends model: rebuilt from scratch from every answer of the
// friends poll and handed to the delegates in their order of registration. The lists hold the answer's own rows,
// so one friend is the same row in every list that holds it.
class Amis : public AmisFrame {
public:
    static constexpr const char* LISTENER_GROUP = "Amis";
    static constexpr double kWidth = 550;
    static constexpr double kRowHeight = 100;

    // Accepted friends, those online, requests received, and online friends with a challenge to the player.
    static inline std::vector<Row> amis;
    static inline std::vector<Row> connectes;
    static inline std::vector<Row> receptions;
    static inline std::vector<Row> defis;
    static inline std::map<std::int64_t, Row> amisByID;
    // The challenge already announced per friend; kept across rebuilds.
    static inline std::map<std::int64_t, Row> defisByAmiID;

    // Rebuilds the model and fans it out; nothing without the access "amis".
    static void updateAmis(const nlohmann::json& answer);
    static void addDelegate(IAmisDelegate* delegate);
    static void removeDelegate(IAmisDelegate* delegate);

    // A flag of a row counts only when it equals 1.
    static bool flag(const nlohmann::json& row, const char* key);
    // The row's "id", when it is a whole number.
    static std::optional<std::int64_t> idOf(const nlohmann::json& row);

    // The screen, while it exists.
    static Amis* instance() { return instance_; }
    static void resetForTesting();

    // Raises "Erreur Amis" while another screen exists.
    Amis(double width, double height);
    ~Amis() override;

    // Follows the model; skipped while the list is pressed.
    void updateAmis();

    const std::shared_ptr<BtnAction>& btnAddFriend() const { return btnAddFriend_; }

protected:
    void onDestroy() override;
    void onListRemoved() override;

private:
    static std::vector<IAmisDelegate*>& delegates();

    static inline Amis* instance_ = nullptr;

    std::shared_ptr<BtnAction> btnAddFriend_;
    double listTop_ = 0;
};

} // namespace app
