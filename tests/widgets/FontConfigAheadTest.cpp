// The font configuration read ahead: the reading runs on a thread of its own, wait() returns
// only once it is done, and on Linux the reader of Qt's own fontconfig is found in the process.
// The stand-ins found for missing families are the families Qt itself draws them with, so the
// program's fonts asking for them draw the same pixels.
#include <atomic>
#include <future>
#include <thread>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <cstdlib>
#endif

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include "common/LoadedFunction.h"
#endif

#include "widgets/FontConfigAhead.h"
#include "widgets/Fonts.h"

namespace zorvek::test {
namespace {

TEST(FontConfigAheadTest, ReadsBesideTheCallerAndWaitReturnsWhenDone)
{
    std::promise<std::thread::id> running;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> done = false;
    FontConfigAhead ahead([&running, released, &done] {
        running.set_value(std::this_thread::get_id());
        released.wait();
        done = true;
    });
    EXPECT_TRUE(ahead.started());
    EXPECT_NE(running.get_future().get(), std::this_thread::get_id());
    EXPECT_FALSE(done);
    release.set_value();
    ahead.wait();
    EXPECT_TRUE(done);
    ahead.wait(); // a second wait has nothing left to wait for
}

TEST(FontConfigAheadTest, FindsTheFontConfigurationQtReads)
{
    FontConfigAhead ahead;
#ifdef Q_OS_WIN
    // Qt draws text with the system's own fonts there: nothing to read ahead.
    EXPECT_FALSE(ahead.started());
#else
    EXPECT_TRUE(ahead.started());
#endif
    ahead.wait();
}

const QString kMissing = QStringLiteral("Zorvek Family That No System Has");

// The family Qt draws a font of family with when the font asks for that family alone.
QString DrawnFamily(const QString& family)
{
    QFont font(family);
    font.setPointSizeF(8.25);
    return QFontInfo(font).family();
}

// The installed families that Qt draws with themselves (it also lists fontconfig's generic
// names, "Serif" and the like, which it draws with another).
QStringList InstalledFamilies()
{
    QStringList installed;
    for (const QString& family : QFontDatabase::families())
        if (DrawnFamily(family) == family)
            installed << family;
    return installed;
}

TEST(FontConfigAheadTest, StandInsAreTheFamiliesQtDrawsMissingFamiliesWith)
{
    const QStringList installed = InstalledFamilies();
    ASSERT_FALSE(installed.isEmpty());
    const QString present = installed.first();
    const QString missing = kMissing;
    ASSERT_FALSE(QFontDatabase::hasFamily(missing));

    // The program's own families, present or not on this machine, besides the two sure cases.
    std::vector<QString> families = FontFamilies();
    families.push_back(present);
    families.push_back(missing);
    FontConfigAhead ahead(families);
    ahead.wait();
    const std::map<QString, QString>& standIns = ahead.standIns();

#ifdef Q_OS_WIN
    EXPECT_TRUE(standIns.empty());
#else
    EXPECT_EQ(standIns.count(present), 0u) << present.toStdString();
    ASSERT_EQ(standIns.count(missing), 1u);
    for (const QString& family : families) {
        SCOPED_TRACE(family.toStdString());
        const auto standIn = standIns.find(family);
        if (standIn == standIns.end()) {
            // Installed: Qt draws it with itself.
            EXPECT_EQ(DrawnFamily(family).compare(family, Qt::CaseInsensitive), 0)
                << DrawnFamily(family).toStdString();
            continue;
        }
        EXPECT_TRUE(QFontDatabase::hasFamily(standIn->second)) << standIn->second.toStdString();
        EXPECT_FALSE(QFontDatabase::hasFamily(family));
        EXPECT_EQ(standIn->second.toStdString(), DrawnFamily(family).toStdString());
    }
#endif
}

#ifndef Q_OS_WIN
// fontconfig's configuration for the process, while it lives: the system's own and the rules
// given, as a user's configuration file adds them. Qt and the reading ahead use the same library
// (found among the loaded ones), so both see them.
class FontConfigRules
{
public:
    explicit FontConfigRules(const QByteArray& rules)
    {
        const bool found =
            find(m_create, "FcConfigCreate") && find(m_parse, "FcConfigParseAndLoadFromMemory") &&
            find(m_build, "FcConfigBuildFonts") && find(m_current, "FcConfigGetCurrent") &&
            find(m_reference, "FcConfigReference") && find(m_setCurrent, "FcConfigSetCurrent") &&
            find(m_destroy, "FcConfigDestroy") && find(m_filename, "FcConfigFilename");
        if (!found)
            return;
        unsigned char* system = m_filename(nullptr);
        if (!system)
            return;
        const QByteArray text = "<?xml version=\"1.0\"?>\n<fontconfig>\n<include ignore_missing=\"no\">" +
                                QByteArray(reinterpret_cast<const char*>(system)) + "</include>\n" + rules +
                                "\n</fontconfig>\n";
        std::free(system);
        m_config = m_create();
        if (!m_config || !m_parse(m_config, reinterpret_cast<const unsigned char*>(text.constData()), 1) ||
            !m_build(m_config))
            return;
        m_previous = m_reference(m_current());
        m_active = m_setCurrent(m_config) != 0;
    }

    ~FontConfigRules()
    {
        if (m_active)
            m_setCurrent(m_previous);
        if (m_previous)
            m_destroy(m_previous);
        if (m_config)
            m_destroy(m_config);
    }

    FontConfigRules(const FontConfigRules&) = delete;
    FontConfigRules& operator=(const FontConfigRules&) = delete;

    bool active() const { return m_active; }

private:
    template <typename Function> static bool find(Function& function, const char* name)
    {
        return FindFunction(RTLD_DEFAULT, name, function);
    }

    void* (*m_create)() = nullptr;
    int (*m_parse)(void*, const unsigned char*, int) = nullptr;
    int (*m_build)(void*) = nullptr;
    void* (*m_current)() = nullptr;
    void* (*m_reference)(void*) = nullptr;
    int (*m_setCurrent)(void*) = nullptr;
    void (*m_destroy)(void*) = nullptr;
    unsigned char* (*m_filename)(const unsigned char*) = nullptr;
    void* m_config = nullptr;
    void* m_previous = nullptr;
    bool m_active = false;
};

// A rule that puts preferred in front of family, as a user's own rule may do.
QByteArray Prefer(const QString& family, const QString& preferred)
{
    return "<alias binding=\"strong\"><family>" + family.toUtf8() + "</family><prefer><family>" +
           preferred.toUtf8() + "</family></prefer></alias>\n";
}

TEST(FontConfigAheadTest, AnInstalledFamilyIsDrawnWithItselfWhateverTheRulesPreferForIt)
{
    const QStringList installed = InstalledFamilies();
    ASSERT_GE(installed.size(), 2);
    const QString present = installed.first();
    const QString preferred = installed.last();
    const QString missing = kMissing;
    const FontConfigRules rules(Prefer(present, preferred) + Prefer(missing, preferred));
    ASSERT_TRUE(rules.active()) << "fontconfig took no configuration of the test's own";

    FontConfigAhead ahead({present, missing});
    ahead.wait();
    // The rule holds: the missing family is stood in for by the family it prefers...
    ASSERT_EQ(ahead.standIns().count(missing), 1u);
    EXPECT_EQ(ahead.standIns().at(missing).toStdString(), preferred.toStdString());
    // ...but the installed one keeps its own name, as Qt draws it with itself.
    EXPECT_EQ(ahead.standIns().count(present), 0u) << ahead.standIns().at(present).toStdString();
    EXPECT_EQ(DrawnFamily(present).toStdString(), present.toStdString());
}
#endif

QImage Drawn(const QFont& font)
{
    QImage image(260, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(4, 28, QStringLiteral("Hledat hráče: ěščřžýáíé ůú"));
    return image;
}

TEST(FontConfigAheadTest, TheProgramsFontsAskingForStandInsDrawAsBefore)
{
    FontConfigAhead ahead(FontFamilies());
    ahead.wait();
    const std::vector<QFont> before = {Verdana(8.25), Verdana(9, true), Verdana(8.25, true), Tahoma(8.25)};
    UseStandIns(ahead.standIns());
    const std::vector<QFont> after = {Verdana(8.25), Verdana(9, true), Verdana(8.25, true), Tahoma(8.25)};
    UseStandIns({});

    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].family().toStdString() + " " + std::to_string(before[i].pointSizeF()));
        const auto standIn = ahead.standIns().find(before[i].family());
        EXPECT_EQ(after[i].family().toStdString(),
                  (standIn != ahead.standIns().end() ? standIn->second : before[i].family()).toStdString());
        EXPECT_EQ(after[i].pointSizeF(), before[i].pointSizeF());
        EXPECT_EQ(after[i].bold(), before[i].bold());
        EXPECT_EQ(QFontInfo(after[i]).family().toStdString(), QFontInfo(before[i]).family().toStdString());
        EXPECT_EQ(QFontInfo(after[i]).bold(), QFontInfo(before[i]).bold());
        const QImage drawn = Drawn(after[i]);
        EXPECT_EQ(drawn, Drawn(before[i]));
        EXPECT_NE(drawn, Drawn(QFont(QStringLiteral("Sans"), 20))); // the text is drawn at all
    }
}

} // namespace
} // namespace zorvek::test
