// The arrival watch on Linux: one epoll set for every socket, one notifier for the set.
#include "query/ArrivalWatch.h"

#include <array>
#include <cerrno>
#include <vector>

#include <sys/epoll.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace zorvek {

struct ArrivalWatch::Private
{
    struct Entry
    {
        int descriptor = -1;
        bool enabled = false;
        // Counts the sockets the key has watched: a report read from the set before a handler
        // replaced the key's socket belongs to the old socket and is dropped.
        quint32 generation = 0;
    };
    int epoll = -1;
    QSocketNotifier* notifier = nullptr;
    std::vector<Entry> entries; // by key

    Entry* entry(int key)
    {
        return key >= 0 && static_cast<std::size_t>(key) < entries.size()
                   ? &entries[static_cast<std::size_t>(key)]
                   : nullptr;
    }
    bool watch(int key, const Entry& e)
    {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = (static_cast<quint64>(e.generation) << 32) | static_cast<quint32>(key);
        return ::epoll_ctl(epoll, EPOLL_CTL_ADD, e.descriptor, &event) == 0;
    }
    void unwatch(const Entry& e)
    {
        epoll_event unused{}; // old kernels want one for a removal
        ::epoll_ctl(epoll, EPOLL_CTL_DEL, e.descriptor, &unused);
    }
};

ArrivalWatch::ArrivalWatch(QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (d->epoll < 0)
        return;
    d->notifier = new QSocketNotifier(d->epoll, QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        // Level-triggered: a socket left with something to read is in the next pass's reports,
        // and so are the ready sockets beyond one batch.
        std::array<epoll_event, 64> events;
        int n;
        do
            n = ::epoll_wait(d->epoll, events.data(), static_cast<int>(events.size()), 0);
        while (n < 0 && errno == EINTR);
        for (int i = 0; i < n; ++i) {
            const quint64 data = events[static_cast<std::size_t>(i)].data.u64;
            const int key = static_cast<int>(data & 0xffffffffu);
            // A handler before this one may have removed or replaced the key's socket.
            const Private::Entry* e = d->entry(key);
            if (e && e->enabled && e->generation == static_cast<quint32>(data >> 32))
                emit readable(key);
        }
    });
}

ArrivalWatch::~ArrivalWatch()
{
    delete d->notifier; // before the descriptor it watches
    if (d->epoll >= 0)
        ::close(d->epoll);
}

bool ArrivalWatch::add(int key, qintptr descriptor)
{
    if (key < 0 || d->epoll < 0)
        return false;
    remove(key);
    if (static_cast<std::size_t>(key) >= d->entries.size())
        d->entries.resize(static_cast<std::size_t>(key) + 1);
    Private::Entry& e = d->entries[static_cast<std::size_t>(key)];
    e.descriptor = static_cast<int>(descriptor);
    ++e.generation;
    e.enabled = d->watch(key, e);
    if (!e.enabled)
        e.descriptor = -1;
    return e.enabled;
}

void ArrivalWatch::remove(int key)
{
    Private::Entry* e = d->entry(key);
    if (!e || e->descriptor < 0)
        return;
    if (e->enabled)
        d->unwatch(*e);
    e->descriptor = -1;
    e->enabled = false;
    ++e->generation;
}

void ArrivalWatch::setEnabled(int key, bool enabled)
{
    Private::Entry* e = d->entry(key);
    if (!e || e->descriptor < 0 || e->enabled == enabled)
        return;
    if (enabled) {
        e->enabled = d->watch(key, *e);
    } else {
        d->unwatch(*e);
        e->enabled = false;
    }
}

} // namespace zorvek
