#pragma once

#include <QString>

// Every command line the engine runs is built here, from fixed texts and values that
// pass through shellquote.h. Paths are given as "~/..." and stay relative to HOME.
namespace CommandLines {

// The photo-page links of a set page, one per line.
QString photoLinksOf(const QString &pageAddress);
// The links to a set's further pages, one per line.
QString pageLinksOf(const QString &pageAddress);
// The image addresses a photo page shows, one per line.
QString imageAddressesOf(const QString &photoPageAddress);
// Downloads one address into a file; a transfer that does not finish cleanly leaves
// no file behind.
QString download(const QString &address, const QString &path);
// Prints the size of a file in bytes; prints nothing useful when there is none.
QString fileSize(const QString &path);
QString removeFile(const QString &path);
QString makeFolder(const QString &path);
// Writes the text and a line end into the file, replacing it.
QString writeLine(const QString &text, const QString &path);

} // namespace CommandLines
