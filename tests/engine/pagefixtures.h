#pragma once

#include <QByteArray>
#include <QStringList>

// Small pages in the service's markup of around 2008, for cases the fake site's
// catalogue does not show.
namespace PageFixtures {

// A set page with one thumbnail link per entry of hrefs (written as given, so a
// hostile test can put anything between the quotes) and optional extra markup.
QByteArray setPage(const QStringList &hrefs, const QByteArray &extraMarkup = {});

// A photo page showing a buddy icon, then each image of srcs, then a square
// thumbnail of a neighbour.
QByteArray photoPage(const QStringList &srcs);

} // namespace PageFixtures
