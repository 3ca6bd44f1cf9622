#pragma once

#include <QtGlobal>

#include "common/EventDispatcher.h"

namespace zorvek {

// What a benchmark process does before it makes its application: offscreen unless the
// environment names a platform, and the event dispatcher the program itself chooses.
inline void PrepareBenchProcess()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ChooseEventDispatcher();
}

} // namespace zorvek
