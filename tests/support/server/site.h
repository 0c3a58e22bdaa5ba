// SPDX-License-Identifier: MIT
#pragma once

#include "server/imagehost.h"
#include "server/request.h"
#include "server/response.h"
#include "server/todayssite.h"

#include <QHash>
#include <QSet>
#include <QString>

// Routes a request: serves a fixture page when the tests put one there, else the
// built-in catalogue chosen by host and scheme: the 2008 site over http, today's site
// over https (plain http to today's addresses redirects there).
class Site final
{
public:
    Site(const QString &fixtureRoot, const QString &logPath);

    // Notes the request in the log; called as it arrives, so that a test can act on a
    // request while its answer is still delayed.
    void log(const Request &request) const;
    Response respond(const Request &request);
    void noteEnded(const QByteArray &absoluteUrl) { m_ended.insert(absoluteUrl); }
    bool hasEnded(const QByteArray &absoluteUrl) const { return m_ended.contains(absoluteUrl); }

private:
    Response unheld(const Request &request);
    Response builtIn(const Request &request);
    Response webHost(const Request &request);
    Response overHttps(const Request &request);

    QString m_fixtureRoot;
    QString m_logPath;
    TodaysSite m_todaysSite;
    ImageHost m_farmImages{ImageHost::Era::Classic};
    ImageHost m_liveImages{ImageHost::Era::Today};
    QSet<QByteArray> m_ended;
    // How often each test page with a limit has answered.
    QHash<QByteArray, int> m_served;
};
