#include "serverlist/HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace zorvek {

namespace {

constexpr int kMaxRedirects = 5;

bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A URL that can be asked for at all: a scheme and a host.
bool IsRequestable(const QUrl& url)
{
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}

} // namespace

struct HttpGet::Download
{
    QString url;
    qint64 maxBytes = 0;
    QNetworkReply* reply = nullptr;
    std::unique_ptr<QTimer> deadline; // one time-out for the whole download, redirects and all
    int redirects = 0;
    bool ended = false;
    QByteArray body;
};

HttpGet::HttpGet(int timeoutMs, QObject* parent)
    : QObject(parent), m_timeoutMs(timeoutMs), m_manager(new QNetworkAccessManager(this))
{
    // The list host is named by the deployment: no proxy of the environment sits between,
    // and none is looked up.
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

HttpGet::~HttpGet() = default;

void HttpGet::prefetch(const QString& url, qint64 maxBytes)
{
    if (m_downloads.find(url) == m_downloads.end())
        start(url, maxBytes);
}

QByteArray HttpGet::get(const QString& url, qint64 maxBytes)
{
    auto known = m_downloads.find(url);
    Download& download = known != m_downloads.end() ? *known->second : start(url, maxBytes);
    waitUntil([&download] { return download.ended; });
    QByteArray body = std::move(download.body);
    m_downloads.erase(url);
    return body;
}

void HttpGet::waitForAll()
{
    waitUntil([this] { return !anyRunning(); });
}

bool HttpGet::anyRunning() const
{
    for (const auto& [url, download] : m_downloads)
        if (!download->ended)
            return true;
    return false;
}

HttpGet::Download& HttpGet::start(const QString& url, qint64 maxBytes)
{
    auto owned = std::make_unique<Download>();
    Download& download = *owned;
    download.url = url;
    download.maxBytes = maxBytes;
    m_downloads[url] = std::move(owned);
    ++m_started;

    const QUrl target(url);
    if (!IsRequestable(target)) {
        finish(download, false);
        return download;
    }

    download.deadline = std::make_unique<QTimer>();
    download.deadline->setSingleShot(true);
    download.deadline->setTimerType(Qt::PreciseTimer); // the time-out is a promise, not a hint
    connect(download.deadline.get(), &QTimer::timeout, this, [this, &download] { finish(download, false); });
    download.deadline->start(m_timeoutMs);
    send(download, target);
    return download;
}

void HttpGet::send(Download& download, const QUrl& target)
{
    // Redirects are followed here, each with a request of its own, not by Qt: the reply that
    // Qt makes for a redirect's target does not keep the read buffer's limit (Qt 6.4), and
    // reads an endless body as fast as it comes.
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QNetworkReply* reply = m_manager->get(request);
    download.reply = reply;
    // The body is taken out of the reply as it comes and counted, so a body over the limit
    // shows as one however Qt hands it over; the reply holds at most about the limit beside
    // it, so an endless body stops the connection instead of filling memory.
    reply->setReadBufferSize(download.maxBytes + 1);
    connect(reply, &QNetworkReply::finished, this, [this, &download] {
        if (!followRedirect(download))
            finish(download, true);
    });
    // A body announced over the limit (its length) is dropped before it comes; one without a
    // length, when what was taken out of it passes the limit (below).
    connect(reply, &QNetworkReply::downloadProgress, this, [this, &download](qint64, qint64 total) {
        if (total > download.maxBytes)
            finish(download, false);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, &download] {
        if (!download.reply)
            return;
        download.body += download.reply->readAll();
        if (download.body.size() > download.maxBytes)
            finish(download, false);
    });
}

bool HttpGet::followRedirect(Download& download)
{
    QNetworkReply* reply = download.reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!IsRedirect(status) || location.isEmpty())
        return false; // an answer of its own, whatever its status
    const QUrl from = reply->url();
    const QUrl target = from.resolved(location);
    // As Qt's own policy of no less safe redirects: to http or https, never from https back
    // to http, at most five hops. A redirect that is not followed gives nothing.
    const QString scheme = target.scheme();
    const bool followed = download.redirects < kMaxRedirects && IsRequestable(target) &&
                          (scheme == QLatin1String("https") ||
                           (scheme == QLatin1String("http") && from.scheme() != QLatin1String("https")));
    if (!followed) {
        finish(download, false);
        return true;
    }
    ++download.redirects;
    download.body.clear(); // the redirect's own text
    download.reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    send(download, target);
    return true;
}

void HttpGet::finish(Download& download, bool keepBody)
{
    if (download.ended)
        return;
    download.ended = true;
    if (download.deadline)
        download.deadline->stop();
    if (QNetworkReply* reply = download.reply) {
        download.reply = nullptr;
        reply->disconnect(this);
        if (keepBody && reply->isFinished()) {
            download.body += reply->readAll();
            if (download.body.size() > download.maxBytes)
                download.body.clear();
        } else {
            download.body.clear();
            reply->abort();
            m_aborted = true;
        }
        reply->deleteLater();
    }
    ++m_ended;
    emit downloadEnded(download.url, download.body);
    // An aborted reply can leave its connection open and read on (an endless body); once no
    // download runs, closing the cached connections ends it.
    if (m_aborted && !anyRunning()) {
        m_aborted = false;
        m_manager->clearConnectionCache();
    }
}

void HttpGet::waitUntil(const std::function<bool()>& done)
{
    if (done())
        return;
    QEventLoop loop;
    const QMetaObject::Connection ended = connect(this, &HttpGet::downloadEnded, &loop, [&] {
        if (done())
            loop.quit();
    });
    if (!done())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(ended);
}

QString HttpGet::hostOf(const QString& url)
{
    return QUrl(url).host();
}

} // namespace zorvek
