#pragma once

#include "app/gui/options/MenuPageParts.h"
#include "ondrel/containers/UIGroup.h"

#include <memory>
#include <string>

namespace app {

// The follow-us page ("community"): a title and the two icons that open the game's pages on its social networks,
// the links "fb" and "twitter" of the server's link table, read at each click.
class Community : public ondrel::UIGroup {
public:
    static constexpr const char* LISTENER_GROUP = "Community";

    Community();
    ~Community() override;

    // Hands the link of the table to the system; false when the table has none (or the opener refuses it).
    static bool openLink(const std::string& key);

protected:
    void onDestroy() override;

private:
    std::shared_ptr<Community*> alive_ = std::make_shared<Community*>(this);
    std::string group_ = MenuPageParts::groupOf(LISTENER_GROUP, this);
};

} // namespace app
