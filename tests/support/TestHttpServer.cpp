/*
 * Serves scripted HTTP answers to tests on the loopback interface, one Script per request path.
 * onNewConnection tags each socket and wires it up. onReadyRead gathers bytes in the socket's
 * "head" property until a request head parses, then records counts, heads and events and picks the
 * path's script, or a 404 page for unknown paths. answer hands the script to respond, which
 * dispatches on the script's kind. Drip and Generated answers keep sending through timers and
 * bytesWritten handlers. Per-connection state lives in the socket's dynamic properties
 * "connection", "head" and "answered".
 */
#include "support/TestHttpServer.h"

#include <memory>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "sample-host/HttpMessages.h"
#include "sample-host/SampleContent.h"

namespace zorvek {

namespace {

// Generated bodies are written and cut in pieces of at most 64 KiB.
constexpr qint64 kChunk = 64 * 1024;
// A period of 23 does not divide kChunk. For example, 65536 % 23 is 9, so each chunk starts at a
// different phase and a lost or repeated chunk breaks the pattern.
constexpr qint64 kPeriod = 23;

} // namespace

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
}

TestHttpServer::~TestHttpServer() = default;

// Binds only to LocalHost. A port of 0 lets QTcpServer choose a free port, which port() then
// reports.
bool TestHttpServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 TestHttpServer::port() const
{
    return m_server->serverPort();
}

QString TestHttpServer::hostAndPort() const
{
    // The literal address matches the LocalHost binding in listen().
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QString TestHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://") + hostAndPort() + path;
}

void TestHttpServer::serve(const QString& path, const QByteArray& body, int status,
                           const QByteArray& contentType)
{
    Script script;
    script.body = body;
    script.status = status;
    script.contentType = contentType;
    // Insert replaces any earlier script for the same path. The kind keeps Script's default, just
    // like the 404 fallback in onReadyRead.
    m_scripts.insert(path, script);
}

void TestHttpServer::serveErrorPage(const QString& path, int status)
{
    serve(path, ErrorPage(status), status, "text/html; charset=iso-8859-1");
}

void TestHttpServer::neverAnswer(const QString& path)
{
    Script script;
    script.kind = Kind::NeverAnswer;
    m_scripts.insert(path, script);
}

void TestHttpServer::closeWithoutAnswer(const QString& path)
{
    Script script;
    script.kind = Kind::Close;
    m_scripts.insert(path, script);
}

// The body is sent one byte per interval after a head that announces its full length. The
// connection closes once every byte has been sent.
void TestHttpServer::drip(const QString& path, const QByteArray& body, int intervalMs, int status)
{
    Script script;
    script.kind = Kind::Drip;
    script.body = body;
    script.status = status;
    script.contentType = "text/plain";
    script.intervalMs = intervalMs;
    m_scripts.insert(path, script);
}

void TestHttpServer::redirect(const QString& path, const QString& location, int status)
{
    Script script;
    script.kind = Kind::Redirect;
    script.status = status;
    // Sent as a Location header with an empty body, after which the connection closes.
    script.location = location.toUtf8();
    m_scripts.insert(path, script);
}

void TestHttpServer::serveGenerated(const QString& path, qint64 size, int status)
{
    Script script;
    script.kind = Kind::Generated;
    script.status = status;
    script.contentType = "application/octet-stream";
    script.size = size;
    m_scripts.insert(path, script);
}

QByteArray TestHttpServer::GeneratedBytes(qint64 offset, qint64 count)
{
    // Printable, with a period of 23 bytes that no chunk size shares, so a lost or
    // doubled chunk shows. Cut from a ready run of the pattern.
    static const QByteArray pattern = [] {
        // The run is kChunk + kPeriod long, so a start phase of up to 22 plus a piece of up to
        // kChunk always stays inside it.
        QByteArray run(kChunk + kPeriod, Qt::Uninitialized);
        for (qint64 i = 0; i < run.size(); ++i)
            run[i] = static_cast<char>('a' + i % kPeriod);
        return run;
    }();
    QByteArray bytes;
    bytes.reserve(count);
    while (count > 0) {
        const qint64 n = std::min(count, kChunk);
        // Starting at phase offset % 23 keeps the pattern continuous across calls. For example,
        // offset 100 has phase 8, so the first byte is 'i'.
        bytes.append(pattern.constData() + offset % kPeriod, n);
        offset += n;
        count -= n;
    }
    return bytes;
}

void TestHttpServer::onNewConnection()
{
    // Takes every pending connection, since one newConnection signal may cover several.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_openConnections;
        // No answer waits for the client's delayed acknowledgement of an earlier write.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Connections are numbered from 1 in the order they were accepted. The number tags the
        // Request and Answer events.
        socket->setProperty("connection", ++m_connectionsAccepted);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_openConnections;
            // deleteLater, because the socket is still emitting disconnected when this runs.
            socket->deleteLater();
            emit connectionClosed();
        });
    }
}

void TestHttpServer::onReadyRead(QTcpSocket* socket)
{
    // One request at a time per connection: without keep-alive the answer says
    // "Connection: close" and anything read after the head (a second request) is ignored.
    if (socket->property("answered").toBool()) {
        // Bytes that arrive after the answer are read and dropped, so readyRead does not keep
        // firing with them.
        socket->readAll();
        return;
    }
    // The bytes of a head that arrived in several packets are joined here before parsing is tried
    // again.
    QByteArray buffer = socket->property("head").toByteArray() + socket->readAll();
    const std::optional<HttpRequestHead> head = TakeHttpRequestHead(buffer);
    if (!head) {
        // Once the bytes exceed the largest allowed head without a complete head, the connection
        // is dropped instead of buffering forever.
        if (buffer.size() > kMaxHttpRequestHead)
            socket->abort();
        else
            socket->setProperty("head", buffer);
        return;
    }
    // Whatever TakeHttpRequestHead leaves in the buffer is kept. answer checks it to find a second
    // request that has already arrived.
    socket->setProperty("head", buffer);
    socket->setProperty("answered", true);

    const QString path = head->path;
    ++m_totalRequests;
    ++m_requestCounts[path];
    m_lastHeads.insert(path, head->text);
    m_events.append({Event::Request, path, socket->property("connection").toInt()});
    emit requestReceived(path);

    Script script;
    const auto it = m_scripts.constFind(path);
    if (it != m_scripts.constEnd()) {
        script = *it;
    } else {
        script.body = ErrorPage(404);
        script.status = 404;
        script.contentType = "text/html; charset=iso-8859-1";
    }
    // The delayed answer's timer belongs to the socket, so it never fires after the socket is
    // gone. The lambda keeps its own copy of the script.
    if (m_answerDelayMs > 0)
        QTimer::singleShot(m_answerDelayMs, socket,
                           [this, socket, path, script] { answer(socket, path, script); });
    else
        answer(socket, path, script);
}

void TestHttpServer::answer(QTcpSocket* socket, const QString& path, const Script& script)
{
    // NeverAnswer and Close send no response, so they record no Answer event.
    if (script.kind != Kind::NeverAnswer && script.kind != Kind::Close)
        m_events.append({Event::Answer, path, socket->property("connection").toInt()});
    respond(socket, script);
    // Only a plain body on a keep-alive connection is re-armed. All other kinds close the
    // connection or are still streaming.
    if (m_keepAlive && script.kind == Kind::Body) {
        // Ready for the connection's next request, which may be in already.
        socket->setProperty("answered", false);
        // Queued, so the next request is handled on a later pass of the event loop, not inside
        // this call.
        if (!socket->property("head").toByteArray().isEmpty() || socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(
                socket, [this, socket] { onReadyRead(socket); }, Qt::QueuedConnection);
    }
}

void TestHttpServer::respond(QTcpSocket* socket, const Script& script)
{
    switch (script.kind) {
    case Kind::Body:
        // Head and body in one write: one segment on the wire where they fit.
        socket->write(HttpResponseHead(script.status, script.contentType, script.body.size(), m_keepAlive) +
                      script.body);
        if (!m_keepAlive)
            socket->disconnectFromHost();
        break;
    case Kind::NeverAnswer:
        break;
    case Kind::Close:
        socket->disconnectFromHost();
        break;
    case Kind::Drip:
        writeHead(socket, script.status, script.contentType, script.body.size());
        startDrip(socket, script.body, script.intervalMs);
        break;
    case Kind::Redirect:
        writeHead(socket, script.status, "text/plain", 0, "Location: " + script.location + "\r\n");
        socket->disconnectFromHost();
        break;
    case Kind::Generated:
        writeHead(socket, script.status, script.contentType, script.size);
        startGenerated(socket, script.size);
        break;
    }
}

void TestHttpServer::writeHead(QTcpSocket* socket, int status, const QByteArray& contentType, qint64 length,
                               const QByteArray& extraHeaders)
{
    socket->write(HttpResponseHead(status, contentType, length, m_keepAlive, extraHeaders));
}

void TestHttpServer::startDrip(QTcpSocket* socket, const QByteArray& body, int intervalMs)
{
    // The timer belongs to the socket, so it ends with the connection.
    auto* timer = new QTimer(socket);
    // The counter is shared through a pointer because the timer lambda holds copies of everything
    // it captures.
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, body, sent] {
        // The tick after the last byte stops the timer, so the connection closes one interval
        // after the final byte.
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid(*sent, 1));
        ++*sent;
        emit bodyByteSent();
    });
    timer->start(intervalMs);
}

void TestHttpServer::startGenerated(QTcpSocket* socket, qint64 size)
{
    // Refills the socket's buffer as it drains, so at most a few chunks are held at once.
    auto offset = std::make_shared<qint64>(0);
    // Refills while fewer than two chunks wait to be written. It runs once now and again on every
    // bytesWritten.
    auto refill = [socket, size, offset] {
        while (*offset < size && socket->bytesToWrite() < 2 * kChunk &&
               socket->state() == QAbstractSocket::ConnectedState) {
            const qint64 n = std::min(kChunk, size - *offset);
            socket->write(GeneratedBytes(*offset, n));
            *offset += n;
        }
        // disconnectFromHost closes only after the queued bytes have been written, so the whole
        // body is still delivered.
        if (*offset >= size && socket->state() == QAbstractSocket::ConnectedState)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, refill);
    refill();
}

} // namespace zorvek
