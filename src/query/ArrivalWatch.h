#pragma once

#include <memory>

#include <QObject>
#include <QtGlobal>

namespace zorvek {

// Tells which of many sockets have something to read. On Linux one epoll descriptor holds
// them all and the event loop watches that one, where Qt's loop would hand the system its
// whole list of watched sockets (the 255 status sockets) on every pass and walk it again;
// elsewhere each socket has a notifier of its own.
class ArrivalWatch : public QObject
{
    Q_OBJECT

public:
    explicit ArrivalWatch(QObject* parent = nullptr);
    ~ArrivalWatch() override;

    // Watches the socket for reading, reported under key (0 and up); false when the system
    // refuses. A key watches one socket: its socket is removed before it closes.
    bool add(int key, qintptr descriptor);
    void remove(int key);
    // A socket whose arrivals are not reported for now; enabled again, they are. Setting the
    // state it already has costs no system call.
    void setEnabled(int key, bool enabled);

signals:
    // Something waits on the key's socket; reported again on each pass of the event loop
    // while anything waits there.
    void readable(int key);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zorvek
