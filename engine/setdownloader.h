#pragma once

#include "runoutcome.h"

#include <QString>
#include <QStringList>

class RunView;

// Downloads a whole photo set from its address into ~/Desktop/<set identifier>.
// The main window inherits this class and supplies the RunView it reports through.
class SetDownloader
{
public:
    explicit SetDownloader(RunView &view);
    virtual ~SetDownloader() = default;
    SetDownloader(const SetDownloader &) = delete;
    SetDownloader &operator=(const SetDownloader &) = delete;

    // --- Set page scraping ---

    // The links to photo pages that the page at the address shows, each line ended
    // by a carriage return. Called for the set's first page and every further page.
    QString getFirstPage(const QString &pageAddress) const;
    // The links to the set's further pages that the page at the address shows.
    QString getPages(const QString &pageAddress) const;
    // The set identifier: the text after the first "/in/set-" of the list, up to "/".
    static QString extractSet(const QString &photoLinks);

    // --- Photo fetch ---

    // Leaves the large image of the photo page in the set folder's "large" folder,
    // or the page's own image in "medium" when the large one does not arrive.
    void getPhoto(const QString &photoPageAddress, const QString &setIdentifier);
    // The stem of the file name at the end of an address.
    static QString extractJPG(const QString &address);
    // Size in bytes of the file at the path; 0 when there is none.
    qint64 ls_filesize(const QString &path) const;

    // Photos are downloaded only while this is true; a run sets it.
    bool largePhoto = false;

    // --- Set download run ---

    // The whole run behind "Get The Set!": scrape every page of the set at the
    // view's address, make the set folder, fetch every photo with progress and
    // cancel, then report the count in README.TXT and a message box.
    RunOutcome getTheSet();

    // --- Helpers of the run, public for the benchmarks and tests ---

    // The lines of a scraped list that are links (they begin with "/"), in order.
    static QStringList linkLines(const QString &list);
    // True when the text can name one folder inside ~/Desktop and nothing else.
    static bool isSafeFolderName(const QString &name);
    // The sentence written to README.TXT and shown at the end of a run.
    static QString completionMessage(const QString &setIdentifier, int count,
                                     const QString &address);

private:
    bool fetchInto(const QString &imageAddress, const QString &path) const;
    bool makeSetFolder(const QString &setIdentifier) const;
    QString walkPages(const QString &firstPhotoLinks, const QString &pageLinks) const;
    void writeReadme(const QString &setIdentifier, const QString &message) const;

    RunView &m_view;
};
