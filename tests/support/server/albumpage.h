// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// The HTML of one page of a today's album, shaped like what the site sends a client
// without scripts: canonical link, the page's API key in an inline script, photo
// cards spread over several lines, the paginator, and the modelExport data; written
// as the service wrote it around 2020, around 2024 or now, or as it was once described,
// as the album id's form digit says (CatalogueIds::AlbumPageForm).
//
// In today's modelExport the owner is written once in full inside "set-models" as
// "owner":{"data":{"id":"12345678@N02","nsid":"12345678@N02","pathAlias":"tester",...}}
// and every photo entry of photoPageList refers back to it as "owner":{"data":"~1"}.
namespace AlbumPage {

// page counts from 1 and must exist (see CatalogueIds::albumPageCount).
QByteArray html(const QString &albumId, int page, const QString &siteKey);
// What the site shows for an album it will not show: no canonical link, no cards.
QByteArray notFound();

} // namespace AlbumPage
