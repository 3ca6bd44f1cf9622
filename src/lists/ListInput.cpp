/*
 * Reads a list named on the command line into bytes or a Czech error message. IsWebAddressArgument
 * chooses the path: a download through an HttpGet, or a local file read up to a byte limit.
 */
#include "lists/ListInput.h"

#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "serverlist/HttpGet.h"

namespace zorvek {

bool IsWebAddressArgument(const QString& argument)
{
    return argument.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           argument.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool IsBareListHost(const QString& url)
{
    const QUrl parsed(url);
    return IsWebAddressArgument(url) && parsed.isValid() && !parsed.host().isEmpty() &&
           (parsed.path().isEmpty() || parsed.path() == QLatin1String("/")) && !parsed.hasQuery();
}

ListInput ReadListInput(const QString& pathOrUrl, qint64 limit, HttpGet* http)
{
    ListInput input;
    if (IsWebAddressArgument(pathOrUrl)) {
        std::unique_ptr<HttpGet> own;
        // A download component is made here only when none was passed, and it is destroyed on
        // return.
        if (!http)
            http = (own = std::make_unique<HttpGet>()).get();
        const QByteArray body = http->get(pathOrUrl, limit);
        // A download always counts as ok, even with an empty body.
        input.ok = true;
        input.bytes.assign(body.constData(), static_cast<std::size_t>(body.size()));
        return input;
    }
    // A folder gets its own message before any attempt to open it.
    if (QFileInfo(pathOrUrl).isDir()) {
        input.error = "„" + pathOrUrl.toStdString() + "“ je složka, ne soubor";
        return input;
    }
    QFile file(pathOrUrl);
    if (!file.open(QIODevice::ReadOnly)) {
        input.error =
            "soubor „" + pathOrUrl.toStdString() + "“ nelze číst: " + file.errorString().toStdString();
        return input;
    }
    // Never more than the limit and one byte in memory: a pipe or a huge file is cut there.
    const QByteArray bytes = file.read(limit + 1);
    // With a limit of 65536, up to 65537 bytes are read; getting 65537 means the file is larger,
    // and the message gives the limit as 64 KiB, in whole KiB rounded down.
    if (bytes.size() > limit) {
        input.error = "soubor „" + pathOrUrl.toStdString() + "“ je větší než " +
                      std::to_string(limit / 1024) + " KiB: prohlížeč tak velký seznam nestáhne";
        return input;
    }
    input.ok = true;
    input.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return input;
}

} // namespace zorvek
