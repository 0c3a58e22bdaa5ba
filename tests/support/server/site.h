// SPDX-License-Identifier: MIT
#pragma once

#include "server/liveimagehost.h"
#include "server/request.h"
#include "server/response.h"
#include "server/todayssite.h"

#include <QString>

// Routes a request: logs it, then serves a fixture page when the tests put one
// there, else the built-in catalogue chosen by host and scheme: the 2008 site over
// http, today's site over https (plain http to today's addresses redirects there).
class Site final
{
public:
    Site(const QString &fixtureRoot, const QString &logPath);

    Response respond(const Request &request);

private:
    void log(const Request &request) const;
    Response builtIn(const Request &request);
    Response webHost(const Request &request);
    Response overHttps(const Request &request);

    QString m_fixtureRoot;
    QString m_logPath;
    TodaysSite m_todaysSite;
    LiveImageHost m_liveImages;
};
