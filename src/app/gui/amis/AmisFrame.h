#pragma once

#include "ondrel/containers/UIGroup.h"
#include "ondrel/containers/UIListRenderer.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Event;
class MovieClip;
class TextField;
} // namespace platform

namespace app {

class BtnAction;

// What the three friends screens share: the black menu background, the framed titles, the close button, the
// centred text, the recruit button, and a list of friend rows that follows the model after every poll.
class AmisFrame : public ondrel::UIGroup {
public:
    using Row = std::shared_ptr<nlohmann::json>;

    const std::shared_ptr<ondrel::UIListRenderer>& list() const { return list_; }
    const std::shared_ptr<platform::TextField>& centerText() const { return centerText_; }
    const std::shared_ptr<platform::MovieClip>& btnFermer() const { return btnFermer_; }

protected:
    // The listener group is the screen's own, so that its stage listeners go with it.
    AmisFrame(double width, double height, std::string listenerGroup);

    // A framed title at that height, its frame's background the given height.
    std::shared_ptr<platform::MovieClip> addCadre(const std::string& titleKey, double fondHeight, double y);
    // The close button at the top right; its tap plays "_clic" first.
    void addCloseButton(std::function<void()> onClose);
    // "_CHARGEMENT" until the first refresh.
    void addCenterText(double y);
    // The recruit button at the bottom: the sharing rewards screen.
    void addRecruitButton();

    struct ListShape {
        ondrel::UIListRenderer::RendererFactory rows;
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        double rowHeight = 0;
        // The rows are refilled through the list's items instead of row by row.
        bool refillItems = false;
    };
    // The refresh after a poll: nothing while the list is pressed; the empty text without rows; a list rebuilt when
    // the number of rows changed (keeping its scroll beyond 6 rows), else refilled in place.
    void showRows(const std::vector<Row>& rows, const std::string& emptyKey, const ListShape& shape);
    void removeList();
    // After the list went (its rows with it).
    virtual void onListRemoved() {}

    void addedToStageHandler(platform::Event& event) override;
    void onDestroy() override;

    const std::string& listenerGroup() const { return listenerGroup_; }

private:
    std::string listenerGroup_;
    std::shared_ptr<platform::TextField> centerText_;
    std::shared_ptr<platform::MovieClip> btnFermer_;
    std::shared_ptr<BtnAction> btnRecruter_;
    std::shared_ptr<ondrel::UIListRenderer> list_;
    bool listPressed_ = false;
};

} // namespace app
