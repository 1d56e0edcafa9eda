#pragma once

#include "ondrel/containers/UIGroup.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
}

namespace app {

// The plain header of the menu screens: a close button that runs the close action, three fixed titles and a
// separator line; the header is as high as the close button.
class SponsorMenu : public ondrel::UIGroup {
public:
    using Action = std::function<void()>;
    static constexpr const char* LISTENER_GROUP = "sponsor_menu";

    SponsorMenu(double pWidth, Action closeFunction);
    ~SponsorMenu() override;

    const std::shared_ptr<platform::DisplayObject>& btnClose() const { return btnClose_; }
    // The title symbols, left to right.
    const std::vector<std::shared_ptr<platform::DisplayObject>>& titles() const { return titles_; }

protected:
    struct Bare {};
    // The close button and the separator without titles, for the tabbed header.
    SponsorMenu(double pWidth, Action closeFunction, Bare);
    // This header's own listener group (every header has one, so one header's end leaves the others').
    const std::string& group() const { return group_; }
    // Adds a title symbol under the close button.
    void addTitle(std::shared_ptr<platform::DisplayObject> title);
    void removeTitles();
    double closeWidth() const;
    void onDestroy() override;

    std::vector<std::shared_ptr<platform::DisplayObject>> titles_;

private:
    std::string group_;
    std::shared_ptr<platform::DisplayObject> btnClose_;
};

} // namespace app
