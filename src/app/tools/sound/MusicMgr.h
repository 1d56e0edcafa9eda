#pragma once

#include <memory>
#include <string_view>

namespace app {

class SoundGroup;

// Cross-fades between the music loops, the sounds of the volume group "musics": every music that
// plays fades out while the requested one fades in from silence.
class MusicMgr final {
public:
    // The instance, made on first use from the current sound manager's group "musics".
    static MusicMgr& getInstance();
    // Raises platform::Error("singleton") when an instance exists.
    MusicMgr();
    ~MusicMgr();
    MusicMgr(const MusicMgr&) = delete;
    MusicMgr& operator=(const MusicMgr&) = delete;

    void switchToLoop(std::string_view soundId);

    const std::shared_ptr<SoundGroup>& group() const { return group_; }
    // Drops the instance (tests, which make a new sound manager each time).
    static void resetForTesting();

private:
    std::shared_ptr<SoundGroup> group_;
};

} // namespace app
