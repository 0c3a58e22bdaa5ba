// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// A new private folder beside the photos for the downloads of many images at once: one
// part file a transfer, numbered, and the list of transfers. Only the user can enter it,
// so the files in it need not be made exclusively one by one, and it is removed with all
// it holds, also when the application ends at once. A lock held on a file in it while
// it is in use tells a later run whether the run that made it is still running.
class PartFolder final
{
public:
    // Made in the folder (on the same file system as the photos, so that a part file
    // takes its photo's name by a rename) for count part files.
    PartFolder(const QString &in, qsizetype count);
    ~PartFolder();
    PartFolder(const PartFolder &) = delete;
    PartFolder &operator=(const PartFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    // Where the transfer of that number is written.
    QString partPath(qsizetype index) const;
    // Where the list of transfers is written.
    QString transfersPath() const;
    // Writes the list of transfers, private to the user like the folder; false when it
    // could not be written whole.
    bool writeTransfers(const QString &config) const;

    // Removes from the folder the part folders of runs no longer running (killed before
    // they could remove their own), with what they hold; leaves those of running runs.
    static void removeAbandoned(const QString &in);

private:
    void removeAll();

    QString m_path;
    qsizetype m_count;
    int m_lock = -1;
};
