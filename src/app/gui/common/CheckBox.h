#pragma once

#include "ondrel/containers/UIGroup.h"

#include <memory>

namespace platform {
class Event;
class MovieClip;
} // namespace platform

namespace app {

// A square of the art that shows a cross while selected; a click on the box toggles it. It sends no event: a form
// reads `selected` when it submits.
class CheckBox : public ondrel::UIGroup {
public:
    static constexpr const char* LISTENER_GROUP = "CheckBox";

    CheckBox();
    ~CheckBox() override;

    bool selected() const { return selected_; }
    // A new value fades the cross in or out over 0.1 s; the current value changes nothing.
    void setSelected(bool value);

    const std::shared_ptr<platform::MovieClip>& clipCarre() const { return clipCarre_; }
    const std::shared_ptr<platform::MovieClip>& clipCroix() const { return clipCroix_; }

protected:
    void addedToStageHandler(platform::Event& event) override;

private:
    void onClick(platform::Event& event);

    std::shared_ptr<platform::MovieClip> clipCarre_;
    std::shared_ptr<platform::MovieClip> clipCroix_;
    std::shared_ptr<platform::MovieClip> clipTxt_;
    bool selected_ = false;
};

} // namespace app
