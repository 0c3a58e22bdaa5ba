// SPDX-License-Identifier: MIT
#pragma once

#include "text/failure.h"

#include <QString>
#include <QStringList>

// The pure text work of a run, apart from anything that runs a command: what a set is
// called, what its files are called, which lines of a scrape are links, and what the
// run says at the end.
namespace SetText {

// The text after the first "/in/set-" of a photo-link list, up to the next "/".
QString extractSet(const QString &photoLinks);

// The stem of the file name at the end of an address: its last "/" part up to the
// first ".".
QString extractJPG(const QString &address);

// The large variant of a classic image address: "_m.jpg" or ".jpg" becomes "_b.jpg".
QString largeAddressOf(const QString &imageAddress);

// The lines of a scraped list that are site-relative links (they begin with "/"), in
// order.
QStringList linkLines(const QString &list);
// Each text once, where it first appears.
QStringList distinct(const QStringList &texts);
// The link lines, each once.
QStringList distinctLinkLines(const QString &list);
// The further pages a set page's paginator links, each once: its link lines but the
// last (the "next" link, which repeats one of them), the first ListingLimits::PageLinks.
QStringList furtherPageLinks(const QString &list);

// The service's set and album numbers are digits only; nothing else may name a set
// folder.
bool isSetIdentifier(const QString &text);

// An image address of a classic photo page that may be fetched as it stands:
// "http://farm<digits>.static.flickr.com/..." with no user part, no port but 80 and no
// fragment.
bool isClassicImageAddress(const QString &address);

// The address with any password of its user part taken out, for showing and keeping.
QString withoutPassword(const QString &address);
// The address as a message shows it: without its password, control and format
// characters percent-encoded.
QString shownAddress(const QString &address);

// An HTTP status with its reason phrase, "404 Not Found"; the number alone for one
// without a standard phrase.
QString statusLine(int status);

// The error message that tells the user about the failure.
QString failureMessage(const Failure &failure);

// What follows the last ": " of a tool's complaint ("bash: line 1: echo: write error:
// No space left on device"), without the line end.
QString lastClause(const QString &complaint);

// The sentence written to README.TXT and shown at the end of a run.
QString completionMessage(const QString &setIdentifier, int count, const QString &address);

// "  V of them were videos.", first among the sentences after the completion message;
// empty when none was.
QString videosSentence(qsizetype videos);

// What follows the completion message, each sentence only when it applies: how many of
// the photos were already in the folder, the listing's own note, how many could not be
// downloaded, and that the run was stopped. Each begins with the two spaces that part
// sentences.
QString completionNotes(qsizetype alreadyThere, const QString &listingNote, qsizetype notDownloaded,
                        bool stopped);

// README.TXT: the completion message, then a line for each photo not downloaded.
QString readme(const QString &message, const QStringList &notDownloaded);

// The sentence added when a listing holds fewer photos than the album has.
QString shortListingSentence(qsizetype listed, qsizetype albumTotal);
// The sentence added when further pages of a set did not arrive: "1 page of the set
// could not be read: the photos on it were not listed." ("N pages ... on them").
QString unreadPagesSentence(qsizetype pages);
// The sentence added when the links to a set's further pages did not arrive.
QString unreadPaginatorSentence();
// "The download was stopped before the end." alone, for a run stopped before any photo.
QString stoppedSentence();
// "The download was stopped before the end: S of the album's T photos are in the
// folder." ("1 photo is" for one).
QString stoppedSentence(qsizetype inFolder, qsizetype listed);

} // namespace SetText
