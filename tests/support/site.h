#pragma once

#include "request.h"
#include "response.h"

#include <QString>

// Routes a request: logs it, then serves a fixture page when the tests put one
// there, else the built-in catalogue chosen by host.
class Site final
{
public:
    Site(const QString &fixtureRoot, const QString &logPath);

    Response respond(const Request &request) const;

private:
    void log(const Request &request) const;

    QString m_fixtureRoot;
    QString m_logPath;
};
