#pragma once

#include <string>

#include <QString>

namespace zorvek {

class HttpGet;

// A list file named on the command line: a path, or an http:// address that is downloaded
// as the browser downloads its lists (its download component, its size cap and time-out).
struct ListInput
{
    bool ok = false;
    std::string bytes;
    std::string error; // why nothing could be read (Czech), when !ok
};

bool IsWebAddressArgument(const QString& argument);

// An address of a list host alone ("http://host[:port]", perhaps with "/"): the browser's
// five lists and its info file are found below it.
bool IsBareListHost(const QString& url);

// Reads the whole file, at most `limit` bytes (a larger one is an error), or downloads the
// address, with `http` or else a download component of its own (made only for an address). A
// download that gives nothing is ok with no bytes: the browser takes it as empty.
ListInput ReadListInput(const QString& pathOrUrl, qint64 limit, HttpGet* http = nullptr);

} // namespace zorvek
