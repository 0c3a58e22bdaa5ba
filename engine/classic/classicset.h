// SPDX-License-Identifier: MIT
#pragma once

#include "run/photolisting.h"
#include "text/failure.h"

#include <memory>
#include <QHash>

struct Landing;

#include <QString>
#include <QStringList>

class RunView;
class SetFolder;

// A set as the service showed it around 2008: set pages linking photo pages, a
// paginator, and on each photo page the image to fetch.
class ClassicSet final
{
public:
    // Makes the cookie jars, private to the user, once before a run's first fetch.
    static Failed prepareCookieJars();

    explicit ClassicSet(RunView &view);

    // The jar of every page fetch but the page-link ones; today's route shares it.
    const QString &pagesJar() const { return m_pagesJar; }

    // The links to photo pages that the page at the address shows, each line ended
    // by a carriage return. Called for the set's first page and every further page.
    QString getFirstPage(const QString &pageAddress) const;
    // The photo links of the page a run's address led to, as getFirstPage gives them;
    // empty unless it arrived and its address is not another kind of page (a photo's).
    QString photoLinksOf(const Landing &landing) const;
    // The links to the set's further pages that the page at the address shows.
    QString getPages(const QString &pageAddress) const;

    // What walking a set's pages found, and which pages it could not read.
    struct Walk
    {
        QStringList photoLinks;
        // Further pages that did not arrive, asked for twice: their photos are not listed.
        qsizetype unreadPages = 0;
        // The first page's paginator did not arrive, asked for twice: whatever further
        // pages the set has are not listed.
        bool paginatorUnread = false;
    };
    // Every distinct photo link of the set: the first page's, then those of each
    // distinct further page but the paginator's last ("next") link. A page that does
    // not arrive is asked for once more, as a reload would, before it counts as unread.
    Walk walkPages(const QString &firstPhotoLinks, const QString &pageAddress) const;

    // Leaves the large image of the photo page in the set folder's "large" folder,
    // or the page's own image in "medium" when the large one does not arrive. Only
    // fetches when allowed to, and never an image an earlier run left in place. Says
    // which arrived, or that one was there.
    PhotoListing::Saved getPhoto(const QString &photoPageAddress, const SetFolder &folder,
                                 bool largePhoto, QString *file = nullptr) const;

private:
    RunView &m_view;
    // One for the page-link fetches, one for every other page.
    QString m_pageLinksJar;
    QString m_pagesJar;
};

// The photo links of a classic set, fetched one photo page at a time.
class ClassicListing final : public PhotoListing
{
public:
    ClassicListing(ClassicSet set, QString setIdentifier, ClassicSet::Walk walk, bool largePhoto);

    QString setIdentifier() const override { return m_setIdentifier; }
    qsizetype photoCount() const override { return m_photoLinks.size(); }
    qsizetype batchSize() const override { return 1; }
    QList<Saved> fetch(const SetFolder &folder, qsizetype first, qsizetype count) override;
    QString photoAddress(qsizetype index) const override;
    QString note() const override;
    bool isComplete() const override { return m_unreadPages == 0 && !m_paginatorUnread; }
    AlbumRecord::Item recordItem(qsizetype index, Saved saved) const override;

private:
    // Where each photo in the folder is, by index: "large/<name>".
    QHash<qsizetype, QString> m_files;
    ClassicSet m_set;
    QString m_setIdentifier;
    QStringList m_photoLinks;
    qsizetype m_unreadPages;
    bool m_paginatorUnread;
    bool m_largePhoto;
};
