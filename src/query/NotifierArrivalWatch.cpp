// The arrival watch on other systems (Windows): a notifier per socket.
#include "query/ArrivalWatch.h"

#include <map>

#include <QSocketNotifier>

namespace zorvek {

struct ArrivalWatch::Private
{
    std::map<int, QSocketNotifier*> notifiers; // by key
};

ArrivalWatch::ArrivalWatch(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}

ArrivalWatch::~ArrivalWatch()
{
    for (auto& [key, notifier] : d->notifiers)
        delete notifier;
}

bool ArrivalWatch::add(int key, qintptr descriptor)
{
    if (key < 0)
        return false;
    remove(key);
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, key] { emit readable(key); });
    d->notifiers[key] = notifier;
    return true;
}

void ArrivalWatch::remove(int key)
{
    const auto found = d->notifiers.find(key);
    if (found == d->notifiers.end())
        return;
    delete found->second; // the event loop no longer watches the socket, before it closes
    d->notifiers.erase(found);
}

void ArrivalWatch::setEnabled(int key, bool enabled)
{
    const auto found = d->notifiers.find(key);
    if (found != d->notifiers.end() && found->second->isEnabled() != enabled)
        found->second->setEnabled(enabled);
}

} // namespace zorvek
