// SPDX-License-Identifier: MIT
#include "windows/instructionstext.h"

#include "text/siteprofile.h"
#include "text/textfields.h"

#include <QStringList>

// The original instructions: what the app downloads and where, the two accepted address forms
// built on the site's root, the large-photo attempt, the password-protected limit naming the
// service's domain, and the freeware note.
QString instructionsText()
{
    // Each empty QString becomes a blank line between paragraphs once the list is joined.
    const QStringList lines = {
        QStringLiteral("Albumhaul is a very simple app for downloading all the photos in a "
                       "Flickr set (album).  By providing the full URL for the Flickr set, "
                       "Albumhaul will scrape the Flickr pages and download each image to a "
                       "folder named after the set in your Desktop folder."),
        QString(),
        QStringLiteral("Albumhaul accepts public set URLs in the form"),
        SiteRoot + QStringLiteral("/photos/XXXXXXXXXXXX/sets/XXXXXXXXXXXXXXXXx/"),
        QString(),
        QStringLiteral("or Guest Pass URLs in the form"),
        SiteRoot + QStringLiteral("/gp/XXXXXXXX@XXXX/XXXXXX"),
        QString(),
        QStringLiteral("Albumhaul will attempt to download large-format photos if they are "
                       "available."),
        QString(),
        QStringLiteral("Unfortunately, Albumhaul does not support password-protected sets "
                       "because ") +
            ServiceDomain +
            QStringLiteral(" doesn't seem to play nice with the unix 'curl' protocol.  Doh!"),
        QString(),
        QStringLiteral("This application is released as freeware, but if you want to donate, "
                       "that would really be appreciated.  No support is provided, as Flickr "
                       "could change their page layout at any time thus breaking the scraping "
                       "profile Albumhaul uses."),
    };
    // The join puts LineEnd only between entries, and the append ends the last one as well: for
    // example, a heading, an empty entry and a paragraph come out as heading, LineEnd, LineEnd,
    // paragraph, LineEnd.
    return lines.join(LineEnd) + LineEnd;
}

// A second text for what the first leaves out: today's album and short-link addresses, stopping a
// run, the photo sizes saved, and downloading from a terminal.
QString todaysInstructionsText()
{
    // The first entry is a heading; no empty entry follows it, so the paragraph starts on the very
    // next line.
    const QStringList lines = {
        QStringLiteral("Today's albums"),
        QStringLiteral("Albumhaul also takes today's album addresses, such as "
                       "https://www.flickr.com/photos/NAME/albums/ALBUMID, their short links "
                       "(https://flic.kr/s/...) and Guest Pass links "
                       "(https://www.flickr.com/gp/...)."),
        QString(),
        QStringLiteral("While a download runs, Escape or the Stop button stops it within a "
                       "second; the photos already saved stay in the folder and README.TXT "
                       "says how far it got.  When it ends, Open Folder shows the folder."),
        QString(),
        QStringLiteral("Each photo is saved in its large size where there is one, in its "
                       "medium size otherwise.  File > Download Originals saves the original "
                       "instead where its owner allows it.  Albumhaul keeps the files as the "
                       "service sends them, their metadata included."),
        QString(),
        QStringLiteral("From a terminal: albumhaul --no-window ADDRESS downloads without a "
                       "window (albumhaul --help lists the options)."),
    };
    // Ends with LineEnd just as instructionsText does, so one can be appended to the other without
    // running their last and first lines together.
    return lines.join(LineEnd) + LineEnd;
}
