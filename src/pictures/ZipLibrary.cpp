#include "pictures/ZipLibrary.h"

#ifndef ZORVEK_LIBZIP_LINKED
#include <dlfcn.h>
#endif

namespace zorvek {

namespace {

#ifdef ZORVEK_LIBZIP_LINKED

ZipLibrary Load()
{
    ZipLibrary zip;
    zip.open = &::zip_open;
    zip.getNumEntries = &::zip_get_num_entries;
    zip.statIndex = &::zip_stat_index;
    zip.discard = &::zip_discard;
    zip.fopenIndex = &::zip_fopen_index;
    zip.fread = &::zip_fread;
    zip.fclose = &::zip_fclose;
    zip.strerror = &::zip_strerror;
    zip.errorInitWithCode = &::zip_error_init_with_code;
    zip.errorStrerror = &::zip_error_strerror;
    zip.errorFini = &::zip_error_fini;
    return zip;
}

#else

template <typename Function> bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

ZipLibrary Load()
{
    ZipLibrary zip;
    void* library = nullptr;
    for (const char* name : {"libzip.so.5", "libzip.so.4"}) {
        library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library)
            break;
    }
    if (!library) {
        zip.problem = "knihovna libzip (libzip5 nebo libzip4) chybí";
        return zip;
    }
    // The library stays loaded for the rest of the run.
    const bool found =
        Find(library, "zip_open", zip.open) && Find(library, "zip_get_num_entries", zip.getNumEntries) &&
        Find(library, "zip_stat_index", zip.statIndex) && Find(library, "zip_discard", zip.discard) &&
        Find(library, "zip_fopen_index", zip.fopenIndex) && Find(library, "zip_fread", zip.fread) &&
        Find(library, "zip_fclose", zip.fclose) && Find(library, "zip_strerror", zip.strerror) &&
        Find(library, "zip_error_init_with_code", zip.errorInitWithCode) &&
        Find(library, "zip_error_strerror", zip.errorStrerror) &&
        Find(library, "zip_error_fini", zip.errorFini);
    if (!found)
        zip.problem = "knihovna libzip nemá všechny funkce";
    return zip;
}

#endif

} // namespace

const ZipLibrary& Zip()
{
    static const ZipLibrary library = Load();
    return library;
}

} // namespace zorvek
