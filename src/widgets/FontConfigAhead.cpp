#include "widgets/FontConfigAhead.h"

#include <utility>

#include <QtGlobal>

#ifndef Q_OS_WIN
#include "common/LoadedFunction.h"
#endif

namespace zorvek {

namespace {

#ifndef Q_OS_WIN

// The few functions of fontconfig used here, looked up among the libraries already loaded: Qt
// Gui brings fontconfig where it draws text with it, and the reading must fill that same
// library's configuration. The program does not link fontconfig itself.
struct FontConfig
{
    struct Pattern;
    struct ObjectSet;
    struct FontSet // FcFontSet
    {
        int nfont;
        int sfont;
        Pattern** fonts;
    };
    using Text = const unsigned char*;

    int (*init)() = nullptr;
    Pattern* (*patternCreate)() = nullptr;
    void (*patternDestroy)(Pattern*) = nullptr;
    int (*patternAddString)(Pattern*, const char*, Text) = nullptr;
    int (*patternAddInteger)(Pattern*, const char*, int) = nullptr;
    int (*patternGetString)(const Pattern*, const char*, int, Text*) = nullptr;
    int (*configSubstitute)(void*, Pattern*, int) = nullptr;
    void (*defaultSubstitute)(Pattern*) = nullptr;
    Pattern* (*fontMatch)(void*, Pattern*, int*) = nullptr;
    ObjectSet* (*objectSetCreate)() = nullptr;
    int (*objectSetAdd)(ObjectSet*, const char*) = nullptr;
    void (*objectSetDestroy)(ObjectSet*) = nullptr;
    FontSet* (*fontList)(void*, Pattern*, ObjectSet*) = nullptr;
    void (*fontSetDestroy)(FontSet*) = nullptr;

    static constexpr int kMatchPattern = 0; // FcMatchPattern
    static constexpr int kResultMatch = 0;  // FcResultMatch
    static constexpr int kSlantRoman = 0;   // FC_SLANT_ROMAN

    // Whether every function of the stand-ins' search was found (the reading needs init alone).
    bool matches = false;

    static FontConfig Loaded()
    {
        FontConfig fc;
        if (!find(fc.init, "FcInit"))
            return fc;
        fc.matches =
            find(fc.patternCreate, "FcPatternCreate") && find(fc.patternDestroy, "FcPatternDestroy") &&
            find(fc.patternAddString, "FcPatternAddString") &&
            find(fc.patternAddInteger, "FcPatternAddInteger") &&
            find(fc.patternGetString, "FcPatternGetString") &&
            find(fc.configSubstitute, "FcConfigSubstitute") &&
            find(fc.defaultSubstitute, "FcDefaultSubstitute") && find(fc.fontMatch, "FcFontMatch") &&
            find(fc.objectSetCreate, "FcObjectSetCreate") && find(fc.objectSetAdd, "FcObjectSetAdd") &&
            find(fc.objectSetDestroy, "FcObjectSetDestroy") && find(fc.fontList, "FcFontList") &&
            find(fc.fontSetDestroy, "FcFontSetDestroy");
        return fc;
    }

    template <typename Function> static bool find(Function& function, const char* name)
    {
        return FindFunction(RTLD_DEFAULT, name, function);
    }

    // A pattern asking for family; null where none could be made.
    Pattern* familyPattern(const QString& family) const
    {
        Pattern* pattern = patternCreate();
        if (pattern)
            patternAddString(pattern, "family", reinterpret_cast<Text>(family.toUtf8().constData()));
        return pattern;
    }

    // Whether a font of family is installed: listed under that family name as it stands,
    // before any substitution rule. Qt draws such a family with itself, whatever fontconfig's
    // rules would put in its place.
    bool installed(const QString& family) const
    {
        Pattern* pattern = familyPattern(family);
        ObjectSet* objects = objectSetCreate();
        int count = 0;
        if (pattern && objects) {
            objectSetAdd(objects, "family");
            if (FontSet* fonts = fontList(nullptr, pattern, objects)) {
                count = fonts->nfont;
                fontSetDestroy(fonts);
            }
        }
        if (objects)
            objectSetDestroy(objects);
        if (pattern)
            patternDestroy(pattern);
        return count > 0;
    }

    // The family of the font fontconfig draws family with, asked as Qt asks for the stand-ins
    // of a family it does not have (upright, in the user's language); empty when none.
    QString standInOf(const QString& family) const
    {
        Pattern* pattern = familyPattern(family);
        if (!pattern)
            return {};
        patternAddInteger(pattern, "slant", kSlantRoman);
        // The user's language, before the substitution rules, which may choose by it.
        if (Pattern* defaults = patternCreate()) {
            defaultSubstitute(defaults);
            Text lang = nullptr;
            if (patternGetString(defaults, "lang", 0, &lang) == kResultMatch)
                patternAddString(pattern, "lang", lang);
            patternDestroy(defaults);
        }
        configSubstitute(nullptr, pattern, kMatchPattern);
        defaultSubstitute(pattern);
        int result = kResultMatch;
        Pattern* font = fontMatch(nullptr, pattern, &result);
        patternDestroy(pattern);
        QString found;
        Text fontFamily = nullptr;
        if (font && patternGetString(font, "family", 0, &fontFamily) == kResultMatch && fontFamily)
            found = QString::fromUtf8(reinterpret_cast<const char*>(fontFamily));
        if (font)
            patternDestroy(font);
        return found;
    }
};

#endif

} // namespace

FontConfigAhead::FontConfigAhead(std::vector<QString> families)
{
#ifndef Q_OS_WIN
    const FontConfig fc = FontConfig::Loaded();
    if (!fc.init)
        return;
    m_reading = std::thread([this, fc, families = std::move(families)] {
        fc.init();
        if (!fc.matches)
            return;
        for (const QString& family : families) {
            if (fc.installed(family))
                continue;
            const QString standIn = fc.standInOf(family);
            if (!standIn.isEmpty())
                m_standIns[family] = standIn;
        }
    });
    m_started = true;
#else
    Q_UNUSED(families);
#endif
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
