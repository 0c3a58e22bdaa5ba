// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"

#include <memory>
#include <QString>
#include <QTemporaryFile>

// Where a page fetch ended: the address that answered last, its status and body, or why
// there is no page to read.
struct Landing
{
    QString address;
    int status = 0;
    // The body the last address answered with, in a part file of the private folder.
    std::unique_ptr<QTemporaryFile> body;
    // Set when the fetch led nowhere a run may go, did not arrive or answered other
    // than 200.
    Failed failure;

    // A page with status 200 to read.
    bool arrived() const { return !failure && status == 200 && body; }
    QString bodyPath() const { return body ? body->fileName() : QString(); }
    bool cameOverHttps() const;
};

// The one way a run fetches a page of the service, on both routes: one curl per hop,
// the redirects followed here so that each is checked by one rule
// (ServiceAddress::mayRedirect): https on the service's hosts, plain http only from
// plain http, at most five hops. A redirect to the sign-in pages is not followed: it
// ends the fetch as a sign-in wall. Every failure is met once: a page that stalls is
// waited for once, a host that cannot be reached tried once.
class PageFetch final
{
public:
    // The cookie jar every request of this fetch reads and writes.
    explicit PageFetch(QString cookieJar);

    // An address without a scheme is taken as curl takes it, over http (the sets of
    // 2008 live there; today's site sends it on to https). Only the service's hosts are
    // asked for anything.
    Landing fetch(const QString &address) const;

private:
    QString m_cookieJar;
};
