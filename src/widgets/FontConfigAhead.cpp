#include "widgets/FontConfigAhead.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <dlfcn.h>
#endif

namespace zorvek {

namespace {

using ReadFunction = int (*)();

// fontconfig's FcInit, looked up among the libraries already loaded: Qt Gui brings fontconfig
// where it draws text with it, and the reading must fill that same library's configuration.
ReadFunction LoadedFontConfigReader()
{
#ifndef Q_OS_WIN
    return reinterpret_cast<ReadFunction>(dlsym(RTLD_DEFAULT, "FcInit"));
#else
    return nullptr;
#endif
}

} // namespace

FontConfigAhead::FontConfigAhead()
{
    if (const ReadFunction read = LoadedFontConfigReader()) {
        m_reading = std::thread([read] { read(); });
        m_started = true;
    }
}

FontConfigAhead::FontConfigAhead(const std::function<void()>& read) : m_reading(read), m_started(true) {}

FontConfigAhead::~FontConfigAhead()
{
    wait();
}

void FontConfigAhead::wait()
{
    if (m_reading.joinable())
        m_reading.join();
}

} // namespace zorvek
