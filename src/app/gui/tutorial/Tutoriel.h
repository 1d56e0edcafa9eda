#pragma once

#include "ondrel/containers/UIGroup.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class MovieClip;
class Shape;
class TextField;
} // namespace platform

namespace app {

class FileLoaderLite;

// The tutorial: plays the app's "tutoriel" animation step by step. Each step runs to its last frame and waits; the
// animation's own "bouton_suivant" and "bouton_precedent" move on and back, its texts holding keys are translated,
// and closing it or passing the last step tells the server and shows the home screen. The logo fills while the
// file loads.
class Tutoriel : public ondrel::UIGroup {
public:
    static constexpr const char* FILE = "tutoriel";
    static constexpr const char* ACTION_FIN = "Player_tutorielFin";
    static constexpr const char* LISTENER_GROUP = "tutoriel";
    static constexpr double kLogoWidth = 395;
    static constexpr double kLogoHeight = 207;

    // `etape` is kept but not read: the tutorial always starts at its first step.
    Tutoriel(int etape, double width, double height, bool preload);
    ~Tutoriel() override;

    static void registerClass(platform::ClassRegistry& registry);

    // Plays a loaded content; nothing happens when it is not an animation (the screen stays empty).
    void onTutorialLoaded(const std::shared_ptr<platform::DisplayObject>& content);

    void next();
    void previous();
    // Tells the server; its answer, whatever it holds, leads to the home screen.
    void end();

    int etape() const { return etape_; }
    bool preload() const { return preload_; }
    const std::shared_ptr<platform::MovieClip>& animation() const { return animation_; }
    const std::set<int>& stopFrames() const { return stopFrames_; }
    int exitFrame() const { return exitFrame_; }
    const std::string& currentLabel() const { return currentLabel_; }
    // The label that was current when this one was first reached; empty when none is recorded.
    std::string predecessorOf(const std::string& label) const;
    bool nextHooked() const { return nextButton_ != nullptr; }
    bool previousHooked() const { return previousButton_ != nullptr; }
    const std::shared_ptr<FileLoaderLite>& loader() const { return loader_; }
    // The width of the opaque logo's mask while the file loads; 0 once the loading view is gone.
    double loadingMaskWidth() const;
    const std::shared_ptr<platform::DisplayObject>& closeButton() const { return closeButton_; }

protected:
    void onDestroy() override;

private:
    void showLoadingView();
    void onProgress(double fraction);
    void onAllLoaded();
    void showCloseButton();
    // Hooks the buttons and translates the texts found in the tree, then stops at a step's last frame.
    void onFrame();
    void walk(platform::DisplayObject& node);
    void translate(const std::shared_ptr<platform::TextField>& field);
    bool handled(const platform::TextField* field) const;
    void hook(const std::shared_ptr<platform::DisplayObject>& button, bool forward);
    void finish();
    void stopIfAtStepEnd();
    void removeListeners();

    int etape_ = 1;
    double width_;
    double height_;
    bool preload_;
    std::shared_ptr<FileLoaderLite> loader_;
    std::shared_ptr<platform::Shape> logoMask_;
    std::shared_ptr<platform::MovieClip> animation_;
    std::shared_ptr<platform::DisplayObject> closeButton_;
    std::set<int> stopFrames_;
    int exitFrame_ = -1;
    std::string currentLabel_;
    std::map<std::string, std::string> predecessors_;
    std::vector<std::weak_ptr<platform::TextField>> handledFields_;
    std::shared_ptr<platform::DisplayObject> nextButton_;
    std::shared_ptr<platform::DisplayObject> previousButton_;
    bool finished_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace app
