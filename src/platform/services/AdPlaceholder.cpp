/*
 * Builds a dark cover the size of the stage, with a text and a close button, and ties one callback
 * to the button's click. The sprites are assembled first and go on the stage last; from then on
 * the click listener takes the cover off its parent and runs the callback, at most once.
 */
#include "platform/services/AdPlaceholder.h"

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"
#include "platform/time/Loop.h"

namespace platform {

namespace {

constexpr double kCloseSize = 64;
constexpr double kMargin = 24;

} // namespace

std::shared_ptr<Sprite> AdPlaceholder::show(const std::string& text, std::function<void()> onClose) {
    Stage* stage = Stage::instance();
    if (stage == nullptr) {
        // The callback waits for a later turn, so it does not run inside show; with no loop
        // either, it is dropped.
        if (Loop* loop = Loop::currentOrNull(); loop != nullptr && onClose) {
            loop->callLater(0, std::move(onClose));
        }
        return nullptr;
    }
    const double width = stage->stageWidth();
    const double height = stage->stageHeight();
    auto cover = std::make_shared<Sprite>();
    cover->setName(NAME);
    cover->graphics().beginFill(0x000000, 0.92);
    cover->graphics().drawRect(0, 0, width, height);
    cover->graphics().endFill();

    auto label = std::make_shared<TextField>();
    label->setTextColor(0xFFFFFF);
    label->setText(text);
    label->setWidth(width - 2 * kMargin);
    label->setX(kMargin);
    label->setY(height / 2);
    label->setMouseEnabled(false);
    cover->addChild(label);

    auto close = std::make_shared<Sprite>();
    close->setName(CLOSE);
    close->setButtonMode(true);
    close->graphics().beginFill(0x333333);
    close->graphics().drawRect(0, 0, kCloseSize, kCloseSize);
    close->graphics().endFill();
    close->graphics().lineStyle(4, 0xFFFFFF);
    close->graphics().moveTo(16, 16);
    close->graphics().lineTo(kCloseSize - 16, kCloseSize - 16);
    close->graphics().moveTo(kCloseSize - 16, 16);
    close->graphics().lineTo(16, kCloseSize - 16);
    // On a stage 800 wide the button starts at 800 - 64 - 24 = 712, as far from the right edge as
    // from the top.
    close->setX(width - kCloseSize - kMargin);
    close->setY(kMargin);
    cover->addChild(close);

    // The cover holds the button and the button its listener: a strong pointer here would close a
    // cycle and keep them alive.
    std::weak_ptr<Sprite> weak = cover;
    auto pending = std::make_shared<std::function<void()>>(std::move(onClose));
    close->addEventListener(MouseEvent::CLICK, Listener::function([weak, pending](Event&) {
                                auto shown = weak.lock();
                                if (!shown || !*pending) {
                                    return;
                                }
                                if (auto* parent = shown->parent()) {
                                    parent->removeChild(shown);
                                }
                                // Emptied before the call, so a click that comes during the
                                // callback finds nothing to run; shown keeps the cover alive
                                // meanwhile.
                                auto callback = std::move(*pending);
                                *pending = nullptr;
                                callback();
                            }));
    stage->addChild(cover);
    return cover;
}

} // namespace platform
