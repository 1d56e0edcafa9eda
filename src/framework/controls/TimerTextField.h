#pragma once

#include "framework/tools/TimerChrono.h"
#include "platform/text/TextField.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace framework {

// A text field that counts down in whole seconds and writes the remaining time into itself as HTML,
// with translated unit words, a prefix and a suffix; it raises "timerEnd" when the count passes zero.
class TimerTextField : public platform::TextField {
public:
    static constexpr const char* EVENT_TIMER_END = "timerEnd";

    // Seconds to add to the device's clock to get the server's (known at login); 0 until one is set.
    using ServerTimeOffsetSource = std::function<double()>;
    static void setServerTimeOffsetSource(ServerTimeOffsetSource source);
    static double serverTimeOffset();

    TimerTextField();
    ~TimerTextField() override;

    void translate();
    // The platform's text setter stays reachable next to the unit-word setter.
    using platform::TextField::setText;
    void setText(std::string jour, std::string jours, std::string heure, std::string heures, std::string minute,
                 std::string minutes, std::string seconde = "seconde", std::string secondes = "secondes");
    void setPrefixe(std::string s);
    void setSufixe(std::string s);

    void afficheJours(bool on) { showDays_ = on; }
    void afficheHeures(bool on) { showHours_ = on; }
    void afficheMinutes(bool on) { showMinutes_ = on; }
    void afficheSecondes(bool on) { showSeconds_ = on; }
    void afficheZeros(bool on) { showZeros_ = on; }

    // Counts `time` seconds down (0 when negative), redrawing at once; the first tick comes 1000 ms later.
    void startDuring(double time);
    // Counts down to a moment in Unix seconds, against the server's time (the device clock plus the offset).
    void startUntil(double time);
    void wait();
    double getTimeRestant() const { return remaining_; }
    // Stops counting for good; the last text stays.
    void destroy();

    // The text the field shows for the remaining time.
    std::string countdownText() const;

private:
    void onTick(platform::Event& event);
    void redraw();

    std::string prefix_;
    std::string suffix_;
    TimerChrono::Words words_;
    double remaining_ = std::numeric_limits<double>::quiet_NaN();
    std::shared_ptr<platform::Timer> timer_;
    bool showDays_ = true;
    bool showHours_ = true;
    bool showMinutes_ = true;
    bool showSeconds_ = false;
    bool showZeros_ = false;
};

} // namespace framework
