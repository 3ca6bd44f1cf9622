/*
 * Serves in-memory HTTP contents on a loopback TCP port. The setters fill a path-to-content table.
 * Each connection's bytes are kept in a per-socket buffer, parsed into request heads, counted per
 * path and answered from the table, or with a generated 404 page. listen has to come first:
 * baseUrl, and the default info file built during listen, contain the bound port. A connection may
 * carry several requests, and one that asks to close is answered and then disconnected.
 */
#include "sample-host/ListHost.h"

#include <QTcpServer>
#include <QTcpSocket>

#include "common/GameTable.h"
#include "common/TextCodec.h"
#include "sample-host/HttpMessages.h"
#include "sample-host/SampleContent.h"

namespace zorvek {

namespace {

// The web page the info file's poster links to.
QString webPagePath()
{
    return QStringLiteral("/zorvek/web/index.html");
}

} // namespace

ListHost::ListHost(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ListHost::onNewConnection);
}

ListHost::~ListHost() = default;

// Repeated calls return the port already bound. It returns 0 on failure, and a port argument of 0
// picks a free port.
quint16 ListHost::listen(quint16 port)
{
    if (m_port != 0)
        return m_port;
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return 0;
    m_port = m_server->serverPort();
    // The default info is built only when neither the info file nor the poster was set beforehand,
    // and only now, because its links need m_port.
    if (m_port != 0 && !hasContent(QString::fromLatin1(kInfoPath.data(), kInfoPath.size())) &&
        !hasContent(PosterPath()))
        setDefaultInfo();
    return m_port;
}

QString ListHost::baseUrl() const
{
    return QStringLiteral("http://") + hostAndPort();
}

QString ListHost::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void ListHost::setContent(const QString& path, const QByteArray& body, int status,
                          const QByteArray& contentType)
{
    // insert replaces any content already at the same path.
    m_contents.insert(path, Content{body, status, contentType});
}

void ListHost::setErrorPage(const QString& path, int status)
{
    // The error page is served at this path with the error status instead of 200.
    setContent(path, ErrorPage(status), status, "text/html; charset=iso-8859-1");
}

void ListHost::removeContent(const QString& path)
{
    m_contents.remove(path);
}

bool ListHost::hasContent(const QString& path) const
{
    return m_contents.contains(path);
}

void ListHost::setListText(int game, const QByteArray& text)
{
    setContent(ListPath(game), text, 200, "text/plain; charset=windows-1250");
}

QString ListHost::ListPath(int game)
{
    const std::string_view path = Game(game).ListPath;
    return QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()));
}

QString ListHost::PosterPath()
{
    return QStringLiteral("/zorvek/poster.jpg");
}

QString ListHost::infoLink() const
{
    return baseUrl() + webPagePath();
}

void ListHost::setDefaultInfo(const QString& baseUrl)
{
    // An empty argument means this host's own URL; another base makes the info's poster and link
    // point elsewhere.
    const QString base = baseUrl.isEmpty() ? this->baseUrl() : baseUrl;
    // The tooltip is encoded in Windows-1250 to match the charset the info file is served with.
    const QByteArray toolTip(
        ToCp1250(QStringLiteral("Turnaj o pohár Zorveku – klikněte pro přihlášku")).c_str());
    setContent(
        QString::fromLatin1(kInfoPath.data(), kInfoPath.size()),
        BuildInfoText(400, 300, (base + PosterPath()).toLatin1(), (base + webPagePath()).toLatin1(), toolTip),
        200, "text/plain; charset=windows-1250");
    setContent(PosterPath(), DrawPoster(400, 300), 200, "image/jpeg");
    setContent(webPagePath(),
               QStringLiteral("<!DOCTYPE html>\n<html lang=\"cs\"><head><meta charset=\"utf-8\">"
                              "<title>Zorvek</title></head><body><h1>Turnaj o pohár Zorveku</h1>"
                              "<p>Ukázková stránka místního serveru se seznamy.</p></body></html>\n")
                   .toUtf8(),
               200, "text/html; charset=utf-8");
}

void ListHost::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // A kept connection's answer must not wait for the client's delayed acknowledgement of
        // the one before (Nagle's algorithm holds a small write back until then).
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The socket is captured so that each connection reads into its own buffer, which is kept
        // as the dynamic property "buffer".
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ListHost::onReadyRead(QTcpSocket* socket)
{
    // A connection's bytes so far: requests may arrive split or several at once.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // Every complete request head in the buffer is answered in order. After a close request the
    // connection ends, and any bytes that follow it are dropped.
    while (const std::optional<HttpRequestHead> head = TakeHttpRequestHead(buffer)) {
        answer(socket, head->path, head->close);
        if (head->close) {
            socket->disconnectFromHost();
            return;
        }
    }
    // A leftover longer than kMaxHttpRequestHead that still forms no head aborts the connection,
    // which bounds the buffer.
    if (buffer.size() > kMaxHttpRequestHead) {
        socket->abort();
        return;
    }
    // The incomplete rest is kept for the next readyRead.
    socket->setProperty("buffer", buffer);
}

void ListHost::answer(QTcpSocket* socket, const QString& path, bool close)
{
    // Every path is looked up in the content table, so content can change while serving.
    ++m_requests[path];
    const auto it = m_contents.constFind(path);
    const Content content =
        it != m_contents.constEnd() ? *it : Content{ErrorPage(404), 404, "text/html; charset=iso-8859-1"};
    // Head and body in one write.
    socket->write(HttpResponseHead(content.status, content.contentType, content.body.size(), !close) +
                  content.body);
    emit requestServed(path, content.status);
}

} // namespace zorvek
