#include "app/AppIcon.h"

#include <algorithm>
#include <array>

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include "app/ProgramPicture.h"

// The icon's pictures live in a library of their own, which the programs link: its resources
// are registered when the icon is first made.
static void InitIconResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace zorvek {

namespace {

constexpr std::array<int, 6> kSizes{16, 32, 48, 64, 128, 256};

QString PicturePath(int side)
{
    return QStringLiteral(":/zorvek/icons/zorvek-%1.png").arg(side);
}

// The icon's pictures, each read when a size is first asked for: an icon of pictures added
// to a QIcon is decoded whole at once, all six of them, at start-up, though most platforms
// never ask for most sizes (the offscreen and Wayland platforms for none). Pictures read are
// kept in the application's pixmap cache.
class AppIconEngine : public QIconEngine
{
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        QSize picture(bestSide(size), bestSide(size));
        // Never larger than asked: a larger picture is scaled down to fit.
        if (picture.width() > size.width() || picture.height() > size.height())
            picture.scale(size, Qt::KeepAspectRatio);
        return picture;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize wanted = actualSize(size, mode, state);
        if (wanted.isEmpty())
            return QPixmap();
        QPixmap picture = Picture(bestSide(size));
        if (picture.isNull())
            return QPixmap();
        if (picture.size() != wanted)
            picture = picture.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Disabled and selected icons look as the style draws them from the normal picture.
        if (mode != QIcon::Normal && QApplication::style()) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, picture, &option);
            if (!generated.isNull())
                picture = generated;
        }
        return picture;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off)
            for (const int side : kSizes)
                sizes << QSize(side, side);
        return sizes;
    }

    QIconEngine* clone() const override { return new AppIconEngine; }
    QString key() const override { return QStringLiteral("zorvek-app-icon"); }

private:
    // The picture of a side as it was drawn, kept in the application's pixmap cache. Its
    // pixels stay as the file has them (not premultiplied, as a pixmap's usually are): X11
    // takes every size of a window's icon in that form, and Qt's xcb code hands over a picture
    // that is in it as it is, where it would turn any other back, each size at each window.
    static QPixmap Picture(int side)
    {
        const QString key = QStringLiteral("zorvek-app-icon-%1").arg(side);
        QPixmap picture;
        if (QPixmapCache::find(key, &picture))
            return picture;
        const QImage decoded = ProgramPicture(PicturePath(side));
        if (decoded.isNull())
            return QPixmap();
        picture = QPixmap::fromImage(decoded, Qt::NoFormatConversion);
        QPixmapCache::insert(key, picture);
        return picture;
    }

    // The side of the picture drawn for a size: the smallest as large, else the largest.
    static int bestSide(const QSize& size)
    {
        const int side = std::max(size.width(), size.height());
        for (const int candidate : kSizes)
            if (candidate >= side)
                return candidate;
        return kSizes.back();
    }
};

} // namespace

QIcon AppIcon()
{
    InitIconResources();
    return QIcon(new AppIconEngine);
}

} // namespace zorvek
