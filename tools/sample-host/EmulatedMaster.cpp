/*
 * Emulates a master server on a loopback UDP port. BuildMasterAnswer splits a list of entries into
 * answer datagrams with a chosen size and end markers. EmulatedMaster binds the socket in start,
 * records the protocol number of every "getservers" request and replies with either the built
 * datagrams or the raw ones set by a test. The setters only change what later requests get. In
 * endless mode, the first answer also starts a zero-interval timer that keeps sending unterminated
 * datagrams to that first asker until the object is destroyed.
 */
#include "sample-host/EmulatedMaster.h"

#include <QNetworkProxy>
#include <QTimer>
#include <QUdpSocket>

#include "sample-host/ServerProfile.h"

namespace zorvek {

namespace {

const QByteArray kRequest = "getservers ";

// The array starts filled with backslashes, so byte 0 stays '\'. The address and port follow with
// the high byte first: port 258 gives the bytes 1 and 2.
QByteArray entryBytes(const MasterEntry& entry)
{
    QByteArray bytes(7, '\\');
    bytes[1] = static_cast<char>(entry.ip >> 24);
    bytes[2] = static_cast<char>(entry.ip >> 16);
    bytes[3] = static_cast<char>(entry.ip >> 8);
    bytes[4] = static_cast<char>(entry.ip);
    bytes[5] = static_cast<char>(entry.port >> 8);
    bytes[6] = static_cast<char>(entry.port);
    return bytes;
}

} // namespace

QList<QByteArray> BuildMasterAnswer(const QList<MasterEntry>& entries, const MasterAnswerShape& shape)
{
    QByteArray head = OutOfBandPrefix() + "getserversResponse";
    // The explicit length of 2 keeps the NUL; a plain string literal would end at it.
    if (shape.lineFeedAfterCommand)
        head += QByteArray("\n\0", 2);
    // A chunk size of zero or less would never advance the loop, so it is raised to 1.
    const int per = std::max(1, shape.entriesPerDatagram);
    QList<QByteArray> datagrams;
    // The isEmpty test makes an empty entry list still give one datagram holding only the head.
    // 250 entries at 112 per datagram give chunks of 112, 112 and 26.
    for (qsizetype first = 0; first < entries.size() || datagrams.isEmpty(); first += per) {
        QByteArray datagram = head;
        for (qsizetype i = first; i < std::min<qsizetype>(entries.size(), first + per); ++i)
            datagram += entryBytes(entries[i]);
        datagrams.append(datagram);
    }
    for (qsizetype i = 0; i < datagrams.size(); ++i) {
        const bool last = i + 1 == datagrams.size();
        switch (shape.ending) {
        case MasterEnding::EotThenEof:
            // For three datagrams this gives EOT, EOT, EOF; a single datagram gets only EOF.
            datagrams[i] += last ? "\\EOF" : "\\EOT";
            break;
        case MasterEnding::EotWithZeros:
            datagrams[i] += "\\EOT";
            if (last)
                datagrams[i] += QByteArray(3, '\0');
            break;
        case MasterEnding::None:
            break;
        }
    }
    return datagrams;
}

EmulatedMaster::EmulatedMaster(QObject* parent) : QObject(parent) {}

EmulatedMaster::~EmulatedMaster() = default;

bool EmulatedMaster::start(quint16 port)
{
    // A second start fails and keeps the socket that is already bound.
    if (m_socket)
        return false;
    auto* socket = new QUdpSocket(this);
    socket->setProxy(QNetworkProxy::NoProxy);
    if (!socket->bind(QHostAddress::LocalHost, port)) {
        delete socket;
        return false;
    }
    m_socket = socket;
    connect(m_socket, &QUdpSocket::readyRead, this, &EmulatedMaster::readPending);
    return true;
}

quint16 EmulatedMaster::port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void EmulatedMaster::readPending()
{
    while (m_socket->hasPendingDatagrams()) {
        QHostAddress sender;
        quint16 senderPort = 0;
        // The buffer is sized to the next datagram, and a negative size (an error) is clamped to
        // 0.
        QByteArray datagram(static_cast<qsizetype>(std::max<qint64>(0, m_socket->pendingDatagramSize())),
                            '\0');
        // A failed read ends this round of draining.
        if (m_socket->readDatagram(datagram.data(), datagram.size(), &sender, &senderPort) < 0)
            return;
        const QByteArray command = OutOfBandPrefix() + kRequest;
        // Datagrams that are not a getservers request are dropped without being recorded.
        if (!datagram.startsWith(command))
            continue;
        // "getservers <protocol> full empty": the number is the first word.
        const int protocol = datagram.mid(command.size()).split(' ').value(0).toInt();
        // The request is recorded and signalled even when no reply follows (silent or filtered),
        // so tests can see those requests too.
        m_requested.append(protocol);
        emit requestReceived(protocol);
        if (!m_silent && (m_protocols.isEmpty() || m_protocols.contains(protocol)))
            answer(sender, senderPort);
    }
}

void EmulatedMaster::answer(const QHostAddress& to, quint16 toPort)
{
    // Once a raw answer is set, it replaces the built one for every later request.
    const QList<QByteArray> datagrams = m_hasRaw ? m_raw : BuildMasterAnswer(m_entries, m_shape);
    for (const QByteArray& datagram : datagrams)
        m_socket->writeDatagram(datagram, to, toPort);
    // Checking m_flood means only the first answer starts a flood; later askers get only the
    // normal answer while the flood keeps going to the first one.
    if (m_endless && !m_flood) {
        // Ever new entries in 0.0.0.0/8, which names no host (so nothing is queried), and
        // never an end marker.
        m_flood = new QTimer(this);
        // next lives in the lambda and grows by 100 on each tick; the mask keeps every address
        // within the low 24 bits.
        connect(m_flood, &QTimer::timeout, this, [this, to, toPort, next = quint32(1)]() mutable {
            QList<MasterEntry> entries;
            for (int i = 0; i < 100; ++i)
                entries.append({next++ & 0x00FFFFFFu, 28960});
            MasterAnswerShape shape;
            shape.ending = MasterEnding::None;
            shape.entriesPerDatagram = 100;
            m_socket->writeDatagram(BuildMasterAnswer(entries, shape).first(), to, toPort);
        });
        // An interval of 0 fires on every pass of the event loop, so the stream never pauses.
        m_flood->start(0);
    }
}

} // namespace zorvek
