#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace platform {
class Event;
class Timer;
} // namespace platform

namespace framework {

// Counts whole seconds down to zero on a 1000 ms loop timer and hands the remaining time, written with
// unit words, to a callback after every change; calls the end callback one tick after the text for 0.
// It draws nothing: the owner puts the text where it wants.
class TimerChrono {
public:
    static constexpr const char* EVENT_TIMER_END = "timerEnd";

    using EndCallback = std::function<void()>;
    using UpdateCallback = std::function<void(const std::string& text)>;

    // The singular and plural word of each unit.
    struct Words {
        std::string day, days, hour, hours, minute, minutes, second, seconds;
    };

    // A remaining time cut into units, carries done.
    struct Parts {
        std::int64_t days = 0;
        std::int64_t hours = 0;
        std::int64_t minutes = 0;
        std::int64_t seconds = 0;
    };
    // Without seconds a started minute counts as a whole one. A time that is not a number counts as 0.
    static Parts split(double seconds, bool withSeconds);

    explicit TimerChrono(EndCallback onEnd = {}, UpdateCallback onUpdate = {});
    ~TimerChrono();
    TimerChrono(const TimerChrono&) = delete;
    TimerChrono& operator=(const TimerChrono&) = delete;

    // A negative time (or one that is not a number) counts as 0. Restarts the tick from now and refreshes.
    void start(double seconds);
    void stop();
    void wait() { stop(); }
    // Stops and lets go of the timer; the object is not started again afterwards.
    void destroy();
    double getTimeRestant() const { return remaining_; }

    void setText(std::string day, std::string days, std::string hour, std::string hours, std::string minute,
                 std::string minutes, std::string second = "seconde", std::string seconds = "secondes");
    void setPrefixe(std::string prefix);
    void setSufixe(std::string suffix);

    void afficheJours(bool on) { showDays_ = on; }
    void afficheHeures(bool on) { showHours_ = on; }
    void afficheMinutes(bool on) { showMinutes_ = on; }
    void afficheSecondes(bool on) { showSeconds_ = on; }
    void afficheZeros(bool on) { showZeros_ = on; }

    // The text of the remaining time as the next refresh writes it.
    std::string text() const;

private:
    void onTick(platform::Event& event);
    void refresh();

    std::string prefix_;
    std::string suffix_;
    Words words_{"jour", "jours", "heure", "heures", "minute", "minutes", "seconde", "secondes"};
    double remaining_ = std::numeric_limits<double>::quiet_NaN();
    std::shared_ptr<platform::Timer> timer_;
    bool showDays_ = true;
    bool showHours_ = true;
    bool showMinutes_ = true;
    bool showSeconds_ = false;
    bool showZeros_ = false;
    EndCallback onEnd_;
    UpdateCallback onUpdate_;
};

} // namespace framework
