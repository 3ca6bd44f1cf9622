/*
 * Fills a ZipLibrary with the libzip functions, either by taking their addresses when linked in or
 * by loading the shared library and finding each one by name. Zip() keeps the result in a
 * function-local static, so loading happens on the first call only. Callers check loaded() before
 * using the pointers.
 */
#include "pictures/ZipLibrary.h"

#ifndef ZORVEK_LIBZIP_LINKED
#include "common/LoadedFunction.h"
#endif

namespace zorvek {

namespace {

ZipLibrary Load()
{
    ZipLibrary zip;
#ifdef ZORVEK_LIBZIP_LINKED
#define ZORVEK_ZIP_FUNCTION(member, name) (zip.member = &::name, true)
#else
    void* library = nullptr;
    // The first soname that loads is used.
    for (const char* name : {"libzip.so.5", "libzip.so.4"}) {
        // RTLD_LOCAL keeps the library's symbols out of the global namespace.
        library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library)
            break;
    }
    if (!library) {
        zip.problem = "knihovna libzip (libzip5 nebo libzip4) chybí";
        return zip;
    }
    // The library stays loaded for the rest of the run.
#define ZORVEK_ZIP_FUNCTION(member, name) FindFunction(library, #name, zip.member)
#endif
    // Every function once, linked in or found by its name.
    const bool found =
        ZORVEK_ZIP_FUNCTION(open, zip_open) && ZORVEK_ZIP_FUNCTION(getNumEntries, zip_get_num_entries) &&
        ZORVEK_ZIP_FUNCTION(statIndex, zip_stat_index) && ZORVEK_ZIP_FUNCTION(discard, zip_discard) &&
        ZORVEK_ZIP_FUNCTION(fopenIndex, zip_fopen_index) && ZORVEK_ZIP_FUNCTION(fread, zip_fread) &&
        ZORVEK_ZIP_FUNCTION(fclose, zip_fclose) && ZORVEK_ZIP_FUNCTION(strerror, zip_strerror) &&
        ZORVEK_ZIP_FUNCTION(errorInitWithCode, zip_error_init_with_code) &&
        ZORVEK_ZIP_FUNCTION(errorStrerror, zip_error_strerror) &&
        ZORVEK_ZIP_FUNCTION(errorFini, zip_error_fini);
#undef ZORVEK_ZIP_FUNCTION
    // The && chain stops at the first missing function, leaving the later pointers null.
    if (!found)
        zip.problem = "knihovna libzip nemá všechny funkce";
    return zip;
}

} // namespace

const ZipLibrary& Zip()
{
    // A function-local static is initialized once, even when several threads make the first call
    // at the same time.
    static const ZipLibrary library = Load();
    return library;
}

} // namespace zorvek
