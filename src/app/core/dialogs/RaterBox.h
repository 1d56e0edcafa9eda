#pragma once

#include "app/core/dialogs/SimpleTextDialog.h"

#include <functional>
#include <map>
#include <memory>

namespace app {

class BtnAction;

// The content of "rater": the prompt's message over its three answers (five stars: the store's rating page; four
// stars: a mail to the feedback address; no). Each answer closes the popup itself.
class RaterBox : public SimpleTextDialog {
public:
    static constexpr const char* LISTENER_GROUP = "raterBox";

    // Keeps a follow-up for a rating popup and gives the value of its option "openedCallback"; the popup built with
    // it calls it once after five stars.
    static std::int64_t keepOpenedCallback(std::function<void()> callback);

    std::shared_ptr<platform::DisplayObject> generateContent(const PopupDescriptor& descriptor, double popupWidth,
                                                             double popupHeight) override;

    // The three answers of the popup being built.
    void fiveStars();
    void fourStars();
    void never();

private:
    static std::map<std::int64_t, std::function<void()>>& keptCallbacks();

    std::function<void()> openedCallback;
};

} // namespace app
