#pragma once

#include <string>

#include <zip.h>

namespace zorvek {

// The functions of libzip that the archives are read with. On Linux the library is loaded
// when first needed, of either soname (libzip.so.5 of Debian 13, libzip.so.4 of Debian 12):
// the ABI of these functions is the same in both, and the one package then installs on both
// releases. On Windows libzip is linked in.
struct ZipLibrary
{
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_get_num_entries) getNumEntries = nullptr;
    decltype(&::zip_stat_index) statIndex = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_fopen_index) fopenIndex = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
    decltype(&::zip_error_init_with_code) errorInitWithCode = nullptr;
    decltype(&::zip_error_strerror) errorStrerror = nullptr;
    decltype(&::zip_error_fini) errorFini = nullptr;

    // Why there is none (Czech); empty when every function is there.
    std::string problem;
    bool loaded() const { return problem.empty(); }
};

// The library, loaded once.
const ZipLibrary& Zip();

} // namespace zorvek
