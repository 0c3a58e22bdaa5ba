// SPDX-License-Identifier: MIT
#pragma once

#include "fetch/retrybudget.h"
#include "metadata/albumfacts.h"
#include "todays/albumitem.h"
#include "todays/apireply.h"

#include <functional>
#include <optional>
#include <QList>
#include <QString>

class RunView;
namespace ApiCalls {
struct Answer;
}

// An album's items as the service's API lists them, page by page: the pages the album's
// count says it fills asked for side by side, the rest one at a time. A page that does
// not arrive, or that the service could not answer just then, is asked again as the
// run's images are, within the run's retry budget.
class ApiListing final
{
public:
    struct Album
    {
        QString id;
        // The owner's NSID; empty when the page did not name one.
        QString ownerNsid;
        // The album's own count of its items; -1 when the page did not say.
        qsizetype count = -1;
    };

    // key is the one to call with: the user's own, else the album page's. freshKey
    // fetches the page's key anew, asked once when the service refuses a page's key
    // (it lives an hour); with the user's own key it is never asked. With largest, each
    // item's sizes above 1024 pixels are asked for too.
    ApiListing(RunView &view, QString scratchFolder, Album album, QString key, bool usersKey,
               std::function<QString()> freshKey, bool largest);

    // Empty when the API cannot be used: no key, a refusal, a first page that did not
    // come, or a first reply that names another page. A later page that did not come
    // ends the listing with the pages before it (see isCutShort()). A long listing stops
    // early when the user cancels.
    std::optional<QList<AlbumItem>> list();
    // After list(): whether the listing ended before its last page, a page of it not
    // having come or the user having cancelled.
    bool isCutShort() const { return m_cutShort; }
    // What is left of the run's retry budget once the listing's waits are taken out.
    RetryBudget retryBudget() const { return m_budget; }

    // After list(): the key the listing was made with, and what its first reply said of
    // the album (its total of photos and videos, -1 when it gave none).
    QString key() const { return m_key; }
    qsizetype total() const { return m_total; }
    QString title() const { return m_title; }
    QString ownerName() const { return m_ownerName; }
    // The album's title, description and owner's name, by one flickr.photosets.getInfo
    // with the key the listing ended with; empty texts when the call fails, which fails
    // nothing else.
    AlbumFacts albumFacts() const;

private:
    // A page's reply as it came: read, or unreadable when it did not arrive whole.
    struct PageAnswer
    {
        ApiReply reply;
        // The HTTP status; 0 when no answer came.
        int status = 0;
        // The wait a busy service asked for; -1 when it named none.
        int retryAfterSeconds = -1;
    };

    QString pageAddress(int page) const;
    // The reply for the page, one asked ahead or asked now, and asked again while it
    // may yet come; empty when the API refused it or it never came.
    std::optional<ApiReply> replyFor(int page);
    // The page's answer asked ahead, else asked now, with the pages after it that the
    // album's count says it fills when the page is the first.
    PageAnswer fetchAnswer(int page);
    PageAnswer askPage(int page) const;
    static PageAnswer pageAnswerOf(const ApiCalls::Answer &answer);
    static bool mayComeWhenAskedAgain(const PageAnswer &answer);

    RunView &m_view;
    QString m_scratchFolder;
    Album m_album;
    QString m_key;
    bool m_freshKeyTried;
    std::function<QString()> m_freshKey;
    bool m_largest;
    qsizetype m_total = -1;
    QString m_title;
    QString m_ownerName;
    RetryBudget m_budget;
    bool m_cutShort = false;
    // Pages asked for ahead, in order, not yet taken.
    QList<PageAnswer> m_ahead;
};
