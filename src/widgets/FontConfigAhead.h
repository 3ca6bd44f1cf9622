#pragma once

#include <functional>
#include <map>
#include <thread>
#include <vector>

#include <QString>

namespace zorvek {

// Reads the system's font configuration on a thread of its own while the program starts.
// On Linux the first text a window lays out makes Qt's font database read fontconfig's
// configuration files and caches: milliseconds in the middle of building the first window.
// Made before QApplication, this reading runs beside QApplication's connecting to the display
// instead, and Qt then finds the configuration read. Where Qt reads no fontconfig (Windows)
// nothing is started.
//
// The same thread finds the stand-ins of the program's font families that are not installed:
// the family fontconfig draws each with. Qt finds that family too, but only at the first text
// in the family, through fontconfig's substitution rules and a sorted list of every font.
class FontConfigAhead
{
public:
    // Reads the font configuration of the fontconfig that Qt Gui loaded into the process and
    // finds the stand-ins of families.
    explicit FontConfigAhead(std::vector<QString> families = {});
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

    // After wait(): each family asked for that is not installed, with the installed family
    // fontconfig draws it with. An installed family, or one fontconfig found nothing for, is
    // not in it.
    const std::map<QString, QString>& standIns() const { return m_standIns; }

private:
    std::thread m_reading;
    bool m_started = false;
    std::map<QString, QString> m_standIns;
};

} // namespace zorvek
