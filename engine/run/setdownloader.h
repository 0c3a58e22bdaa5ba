// SPDX-License-Identifier: MIT
#pragma once

#include "classic/classicset.h"
#include "run/runoutcome.h"

#include <memory>
#include <QString>

class PhotoListing;
class RunView;

// Downloads a whole photo set from its address into ~/Desktop/<set identifier>: lists
// its photos (the classic set pages first, today's album pages when they show no set),
// fetches them with progress and cancel, and reports the count in README.TXT and a
// message. It reports through the RunView it is given.
class SetDownloader
{
public:
    explicit SetDownloader(RunView &view);
    virtual ~SetDownloader();
    SetDownloader(const SetDownloader &) = delete;
    SetDownloader &operator=(const SetDownloader &) = delete;

    // The photo-page links of the set page at the address, each line ended by a
    // carriage return; called for the first page and every further page.
    QString getFirstPage(const QString &pageAddress) const;
    // The links to the set's further pages that the page at the address shows.
    QString getPages(const QString &pageAddress) const;
    // The text after the first "/in/set-" of the list, up to "/".
    static QString extractSet(const QString &photoLinks);

    // Leaves the large image of the photo page in the set folder's "large" folder, or
    // the page's own image in "medium" when the large one does not arrive.
    void getPhoto(const QString &photoPageAddress, const QString &setIdentifier);
    // The stem of the file name at the end of an address.
    static QString extractJPG(const QString &address);
    // Size in bytes of the file at the path; 0 when there is none.
    qint64 ls_filesize(const QString &path) const;

    // Photos are downloaded only while this is true; a run sets it.
    bool largePhoto = false;

    // The whole run behind "Get The Set!", for the address the view shows.
    RunOutcome getTheSet();

private:
    ClassicSet classicSet() const;
    bool checkTools();
    bool prepareCookieJars() const;
    std::unique_ptr<PhotoListing> listSet(const QString &pageAddress);
    int fetchAll(PhotoListing &listing, bool &cancelled);
    void showBar(bool shown);
    void reportProgress(qsizetype done, qsizetype total);
    void writeReadme(const QString &setIdentifier, const QString &message) const;
    void showFolderError(const QString &path);

    RunView &m_view;
    // In the application's private folder.
    mutable ClassicSet::CookieJars m_jars;
};
