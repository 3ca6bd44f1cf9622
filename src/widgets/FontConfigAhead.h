#pragma once

#include <functional>
#include <thread>

namespace zorvek {

// Reads the system's font configuration on a thread of its own while the program starts.
// On Linux the first text a window lays out makes Qt's font database read fontconfig's
// configuration files and caches: milliseconds in the middle of building the first window.
// Made before QApplication, this reading runs beside QApplication's connecting to the display
// instead, and Qt then finds the configuration read. Where Qt reads no fontconfig (Windows)
// nothing is started.
class FontConfigAhead
{
public:
    // Reads the font configuration of the fontconfig that Qt Gui loaded into the process.
    FontConfigAhead();
    // Runs read in place of it (the tests).
    explicit FontConfigAhead(const std::function<void()>& read);
    ~FontConfigAhead();

    FontConfigAhead(const FontConfigAhead&) = delete;
    FontConfigAhead& operator=(const FontConfigAhead&) = delete;

    // Whether a reading was started.
    bool started() const { return m_started; }
    // Returns once the reading is done: before the first window is built, so that Qt does not
    // read the configuration a second time beside it.
    void wait();

private:
    std::thread m_reading;
    bool m_started = false;
};

} // namespace zorvek
