#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

class QTimer;
class QUdpSocket;

namespace zorvek {

// One entry of a master's list: an IPv4 address (host byte order) and a port.
struct MasterEntry
{
    quint32 ip = 0;
    quint16 port = 0;
};

// How the datagrams of an answer end.
enum class MasterEnding {
    EotThenEof,   // "\EOT" on each but the last, "\EOF" on the last
    EotWithZeros, // every datagram ends "\EOT" and the last has zero bytes after it
    None,         // no markers: the asker's wait ends the answer
};

struct MasterAnswerShape
{
    int entriesPerDatagram = 112;
    MasterEnding ending = MasterEnding::EotThenEof;
    bool lineFeedAfterCommand = false; // "getserversResponse\n\0" before the entries
};

// The datagrams of a master's answer to "getservers": four 0xFF bytes, "getserversResponse",
// entries of seven bytes ("\", address, port, network order) and the end markers.
QList<QByteArray> BuildMasterAnswer(const QList<MasterEntry>& entries, const MasterAnswerShape& shape);

// A game's master server on a loopback UDP port for the demo and the tests: it answers
// "getservers <protocol> ..." with the entries it was given. Tests can bend its answers.
class EmulatedMaster : public QObject
{
    Q_OBJECT

public:
    explicit EmulatedMaster(QObject* parent = nullptr);
    ~EmulatedMaster() override;

    // Binds 127.0.0.1:port (0: a free port). False when the port cannot be had.
    bool start(quint16 port = 0);
    quint16 port() const;

    void setEntries(QList<MasterEntry> entries) { m_entries = std::move(entries); }
    const QList<MasterEntry>& entries() const { return m_entries; }
    void setShape(const MasterAnswerShape& shape) { m_shape = shape; }
    // Only these protocol numbers are answered (empty: every number).
    void setProtocols(QList<int> protocols) { m_protocols = std::move(protocols); }
    // These datagrams are sent instead of the built answer.
    void setRawAnswer(QList<QByteArray> datagrams)
    {
        m_raw = std::move(datagrams);
        m_hasRaw = true;
    }
    void setSilent(bool silent) { m_silent = silent; }
    // After answering, sends entries without end for as long as the master lives.
    void setEndless(bool endless) { m_endless = endless; }

    // The protocol numbers asked for, in order.
    const QList<int>& requestedProtocols() const { return m_requested; }

signals:
    void requestReceived(int protocol);

private:
    void readPending();
    void answer(const QHostAddress& to, quint16 toPort);

    QUdpSocket* m_socket = nullptr;
    QList<MasterEntry> m_entries;
    MasterAnswerShape m_shape;
    QList<int> m_protocols;
    QList<QByteArray> m_raw;
    bool m_hasRaw = false;
    bool m_silent = false;
    bool m_endless = false;
    QTimer* m_flood = nullptr;
    QList<int> m_requested;
};

} // namespace zorvek
