/*
 * Plays the tutorial animation step by step and leaves for the welcome screen when it ends. The
 * constructor shows a logo that fills with loading progress and starts the loader; onAllLoaded
 * then swaps it for the animation, or for a lone close button if the file is missing. While the
 * animation is up, onFrame looks for new texts to translate and buttons to hook, and halts at the
 * end of each step. next and previous move between steps, and the exits go through end, which
 * waits for the server's reply before finish changes screen.
 */
#include "app/gui/tutorial/Tutoriel.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/AssetClass.h"
#include "app/assets/AssetPack.h"
#include "app/assets/Assets.h"
#include "app/core/ScreenMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/LabelTxt.h"
#include "app/mobile/VandroMobile.h"
#include "app/tools/FileLoaderLite.h"
#include "app/tools/FileLoaderProgressEvent.h"
#include "app/tools/PreloadImgMgr.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/events/Event.h"
#include "platform/events/MouseEvent.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/text/TextField.h"

#include <algorithm>

namespace app {

namespace {

constexpr double kCloseMargin = 5;

// Wraps an action so that it holds only a weak pointer and does nothing once that pointer's owner
// is gone. Every listener gets a key of its own, so they are removed by target, not by key.
platform::Listener guarded(const std::weak_ptr<bool>& alive, std::function<void()> action) {
    return platform::Listener(platform::ListenerKey::unique(), [alive, action = std::move(action)](platform::Event&) {
        if (alive.lock()) {
            action();
        }
    });
}

} // namespace

Tutoriel::Tutoriel([[maybe_unused]] int etape, double width, double height, bool preload)
    : ondrel::UIGroup(width, height), width_(width), height_(height), preload_(preload) {
    registerClass(platform::ClassRegistry::instance());
    setName(FILE);
    showLoadingView();

    loader_ = std::make_shared<FileLoaderLite>();
    std::weak_ptr<bool> alive = alive_;
    // Both listeners are attached before load is called, so that neither event can be missed when
    // the file is already there.
    loader_->addEventListener(FileLoaderProgressEvent::PROGRESS, [this, alive](platform::Event& event) {
        if (auto* progress = dynamic_cast<FileLoaderProgressEvent*>(&event); progress && alive.lock()) {
            onProgress(progress->progress);
        }
    });
    loader_->addEventListener(FileLoaderLite::ALL_LOADED, [this, alive](platform::Event&) {
        if (alive.lock()) {
            onAllLoaded();
        }
    });
    loader_->addSwf(FILE);
    // NOTE: a file read before is in the loader's shared table, so a second opening plays at once.
    loader_->load();
}

Tutoriel::~Tutoriel() {
    *alive_ = false;
    // Repeats the step from onDestroy, so the listeners go even if the object is dropped without
    // that call.
    removeListeners();
}

void Tutoriel::registerClass(platform::ClassRegistry& registry) {
    if (registry.find("app.gui.tutorial::Tutoriel") != nullptr) {
        return;
    }
    ondrel::UIGroup::registerClass(registry);
    registry.define<Tutoriel, ondrel::UIGroup>("app.gui.tutorial::Tutoriel");
}

void Tutoriel::removeListeners() {
    const std::shared_ptr<platform::DisplayObject> targets[] = {animation_, closeButton_, nextButton_, previousButton_};
    for (const auto& target : targets) {
        // Targets stay null until the part has been found or made, which may never happen if
        // loading fails.
        if (target) {
            framework::ListenerMgr::removeAllOnTarget(target);
        }
    }
}

void Tutoriel::onDestroy() {
    *alive_ = false;
    removeListeners();
    if (animation_) {
        animation_->stop();
    }
    PreloadImgMgr::stopPreload();
    UIGroup::onDestroy();
}

void Tutoriel::showLoadingView() {
    auto logo = Assets::get("clipLogoVandro");
    // Without the logo there is no loading view at all; logoMask_ then stays null and onProgress
    // does nothing.
    if (!logo) {
        return;
    }
    logo->setWidth(kLogoWidth);
    logo->setHeight(kLogoHeight);
    logo->setX((width_ - kLogoWidth) / 2);
    logo->setY((height_ - kLogoHeight) / 2);
    logo->setAlpha(0.3);
    addChild(logo);

    // The opaque copy shows as far as the file has come.
    auto full = Assets::get("clipLogoVandro");
    full->setName("logoFull");
    full->setWidth(kLogoWidth);
    full->setHeight(kLogoHeight);
    full->setX(logo->x());
    full->setY(logo->y());
    addChild(full);
    logoMask_ = std::make_shared<platform::Shape>();
    logoMask_->setName("logoMask");
    logoMask_->setX(logo->x());
    logoMask_->setY(logo->y());
    addChild(logoMask_);
    full->setMask(logoMask_);
    // Draws an empty mask, so the opaque logo starts hidden.
    onProgress(0);

    auto label = std::make_shared<LabelTxt>(framework::Translator::tr("_CHARGEMENT", "CHARGEMENT*"), kLogoWidth, 50);
    label->setName("txtChargement");
    label->setX((width_ - kLogoWidth) / 2);
    label->setY((height_ - 50) / 2);
    addChild(label);
}

void Tutoriel::onProgress(double fraction) {
    if (!logoMask_) {
        return;
    }
    auto& g = logoMask_->graphics();
    g.clear();
    g.beginFill(0x000000);
    // The mask widens from the left: a fraction of 0.25 uncovers a quarter of the logo, and values
    // outside 0 to 1 are clamped.
    g.drawRect(0, 0, std::clamp(fraction, 0.0, 1.0) * kLogoWidth, kLogoHeight);
    g.endFill();
}

double Tutoriel::loadingMaskWidth() const {
    // Once the loading view is gone this gives 0.
    return logoMask_ && logoMask_->parent() ? logoMask_->getBounds(logoMask_.get()).width : 0;
}

void Tutoriel::onAllLoaded() {
    removeChildren();
    // With the mask gone, a late progress event is ignored by onProgress.
    logoMask_.reset();
    std::shared_ptr<platform::DisplayObject> content;
    if (auto pack = FileLoaderLite::getPack(FILE)) {
        // The file's root symbol carries the same name as the file. A missing pack or symbol
        // leaves content null.
        if (auto root = pack->find(FILE)) {
            content = root->newInstance();
        }
    }
    if (!content) {
        // NOTE: without its file the player can still leave the tutorial.
        framework::LogMgr::log("Tutoriel - the file " + std::string(FILE) + " did not load");
        showCloseButton();
        return;
    }
    onTutorialLoaded(content);
}

void Tutoriel::showCloseButton() {
    // The button is made once, whichever path asks for it first.
    if (closeButton_) {
        return;
    }
    closeButton_ = Assets::get("clipBtnFermer");
    if (!closeButton_) {
        return;
    }
    closeButton_->setName("btnFermer");
    closeButton_->setX(width_ - closeButton_->width() - kCloseMargin);
    closeButton_->setY(kCloseMargin);
    if (auto* sprite = dynamic_cast<platform::Sprite*>(closeButton_.get())) {
        sprite->setMouseEnabled(true);
        sprite->setMouseChildren(false);
        sprite->setButtonMode(true);
    }
    framework::ListenerMgr::addListener(closeButton_, platform::MouseEvent::CLICK, guarded(alive_, [this] { end(); }),
                                        LISTENER_GROUP);
    // From the moment it can be left, the back key leaves it too.
    VandroMobile::backFunction = [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock()) {
            end();
        }
    };
    addChild(closeButton_);
}

void Tutoriel::onTutorialLoaded(const std::shared_ptr<platform::DisplayObject>& content) {
    animation_ = std::dynamic_pointer_cast<platform::MovieClip>(content);
    if (!animation_) {
        return;
    }
    // A step ends on the frame before the next label. With "step1" at 1, "step2" at 20 and
    // "step_end" at 40, the stops are 19 and 39, and 39 is also the exit frame. "step1" is left
    // out because no step ends before it.
    for (const auto& label : animation_->currentLabels()) {
        if (label.name == "step_end") {
            exitFrame_ = label.frame - 1;
        }
        if (label.name != "step1") {
            stopFrames_.insert(label.frame - 1);
        }
    }
    // The animation goes to its first frame before the guide is looked up, so the guide is sought
    // among that frame's children.
    animation_->gotoAndPlay(1);
    if (auto guide = animation_->getChildByName("repaire_position")) {
        const platform::Rectangle r = guide->getBounds(animation_.get());
        // Shifts the animation so that the guide's centre falls on the screen's centre: a guide at
        // x 200 and 400 wide has its centre at 400, so on a screen 1000 wide the animation moves
        // to x 100.
        animation_->setX(width_ / 2 - (r.x + r.width / 2));
    }
    framework::ListenerMgr::addListener(animation_, platform::Event::ENTER_FRAME,
                                        guarded(alive_, [this] { onFrame(); }), LISTENER_GROUP);
    // An empty predecessor marks the first step, where previous has nowhere to go.
    predecessors_[animation_->currentFrameLabel()] = "";
    currentLabel_ = "step1";
    addChild(animation_);
    // Added after the animation so that the button lies on top of it.
    showCloseButton();
    if (preload_) {
        PreloadImgMgr::preloadShibi();
    }
}

// Runs on every frame because the timeline can bring in new texts and buttons as it plays.
void Tutoriel::onFrame() {
    if (!animation_) {
        return;
    }
    // Fields of frames gone are forgotten once a frame, before the walk looks fields up.
    std::erase_if(handledFields_, [](const std::weak_ptr<platform::TextField>& w) { return w.expired(); });
    walk(*animation_);
    stopIfAtStepEnd();
}

// Goes through the whole tree below the node. A button is hooked the first time it is met and not
// entered then; on later frames it is walked like any other child, so texts inside it are
// translated too.
void Tutoriel::walk(platform::DisplayObject& node) {
    auto* container = node.asContainer();
    if (!container) {
        return;
    }
    // A copy: a translated field is swapped for a label while we go.
    std::vector<std::shared_ptr<platform::DisplayObject>> children;
    for (int i = 0; i < container->numChildren(); ++i) {
        children.push_back(container->getChildAt(i));
    }
    for (const auto& child : children) {
        // Labels made from fields are ours already.
        if (!child || dynamic_cast<ondrel::UIElement*>(child.get())) {
            continue;
        }
        if (child->name() == "bouton_suivant" && !nextButton_) {
            hook(child, true);
        } else if (child->name() == "bouton_precedent" && !previousButton_) {
            hook(child, false);
        } else if (auto field = std::dynamic_pointer_cast<platform::TextField>(child)) {
            translate(field);
        } else {
            walk(*child);
        }
    }
}

// An expired entry locks to null and so never matches a live field, even one created later at the
// same address.
bool Tutoriel::handled(const platform::TextField* field) const {
    return std::any_of(handledFields_.begin(), handledFields_.end(),
                       [field](const std::weak_ptr<platform::TextField>& w) { return w.lock().get() == field; });
}

void Tutoriel::translate(const std::shared_ptr<platform::TextField>& field) {
    if (handled(field.get())) {
        return;
    }
    // Noted before the key is checked, so a field with plain text is not examined again on each
    // frame. The list holds weak pointers and keeps no field alive.
    handledFields_.push_back(field);
    std::string key = field->text();
    // Only text with an underscore is taken for a translation key; anything else stays as drawn.
    if (key.find('_') == std::string::npos) {
        return;
    }
    // The first line break after a key is the editor's; the field keeps breaks as new lines.
    if (auto cr = key.find_first_of("\r\n"); cr != std::string::npos) {
        // Removes that one break character only: "_KEY" followed by a line break becomes "_KEY",
        // while further breaks stay in the key.
        key.erase(cr, 1);
    }
    field->setText(framework::Translator::tr(key));
    // The translation is set before the swap, since the label is made from the field. A field
    // without a parent has no place to put a label in and stays a field.
    if (field->type() == platform::TextFieldType::Dynamic && field->parent()) {
        ondrel::UIFTEText::replaceTextField(*field);
    }
}

void Tutoriel::hook(const std::shared_ptr<platform::DisplayObject>& button, bool forward) {
    if (forward) {
        nextButton_ = button;
    } else {
        previousButton_ = button;
    }
    if (auto* sprite = dynamic_cast<platform::Sprite*>(button.get())) {
        sprite->setMouseEnabled(true);
        // Keeps the button's inner parts from being mouse targets of their own.
        sprite->setMouseChildren(false);
        if (forward) {
            sprite->setButtonMode(true);
        }
    }
    framework::ListenerMgr::addListener(button, platform::MouseEvent::CLICK,
                                        guarded(alive_, [this, forward] { forward ? next() : previous(); }),
                                        LISTENER_GROUP);
}

// An unknown label gives the same empty answer as the first step, so previous treats both as
// nothing to go back to.
std::string Tutoriel::predecessorOf(const std::string& label) const {
    auto it = predecessors_.find(label);
    return it != predecessors_.end() ? it->second : std::string();
}

void Tutoriel::next() {
    BtnAction::playSoundById("_clic");
    BtnAction::playSoundById("_whip_1_joueur_gauche");
    // The sounds play even for a click that is then ignored. Going forward has to wait until the
    // current step has stopped, or a click could jump out of the middle of it.
    if (!animation_ || animation_->isPlaying() || finished_) {
        return;
    }
    // On the last step's final frame, forward means leaving the tutorial.
    if (animation_->currentFrame() == exitFrame_) {
        end();
        return;
    }
    // Kept before the jump, because currentLabel_ is overwritten with the label reached.
    const std::string before = currentLabel_;
    animation_->gotoAndPlay(animation_->currentFrame() + 1);
    const std::string reached = animation_->currentLabel();
    currentLabel_ = reached;
    // Only the first way into a step is recorded. Going from "step2" to "step3", back and forward
    // again leaves "step2" as the predecessor of "step3".
    predecessors_.try_emplace(reached, before);
    stopIfAtStepEnd();
}

void Tutoriel::stopIfAtStepEnd() {
    // A step of one frame ends where it starts.
    if (animation_ && stopFrames_.contains(animation_->currentFrame())) {
        animation_->stop();
    }
}

// Unlike next, this also works while a step is still playing. The earlier step is replayed from
// its label, and its own stop frame halts it again.
void Tutoriel::previous() {
    BtnAction::playSoundById("_clic");
    BtnAction::playSoundById("_whip_2_joueur_gauche");
    if (!animation_ || finished_) {
        return;
    }
    // The first step has no earlier one: nothing to play.
    const std::string earlier = predecessorOf(currentLabel_);
    if (earlier.empty()) {
        return;
    }
    currentLabel_ = earlier;
    animation_->gotoAndPlay(earlier);
    stopIfAtStepEnd();
}

void Tutoriel::end() {
    BtnAction::playSoundById("_clic");
    if (!Globals::gateway) {
        return;
    }
    // The screen may be gone before the reply arrives, so the callback holds it only weakly.
    std::weak_ptr<bool> alive = alive_;
    Globals::gateway->executeWithCallback(ACTION_FIN, [this, alive](const nlohmann::json&) {
        if (alive.lock()) {
            finish();
        }
    });
}

void Tutoriel::finish() {
    // Several clicks can each send the end action and each get a reply; only the first one changes
    // the screen.
    if (finished_) {
        return;
    }
    finished_ = true;
    // The listeners go first, so no frame or click event reaches the tutorial while it is taken
    // apart.
    removeListeners();
    if (animation_) {
        animation_->stop();
    }
    removeChildren();
    if (Globals::app) {
        // NOTE: the screen manager destroys this screen here; nothing of it is touched after.
        Globals::app->screenMgr()->chargerWelcome();
    }
}

} // namespace app
