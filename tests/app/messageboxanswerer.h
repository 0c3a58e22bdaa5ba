// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

// Plays the user in front of modal message boxes: every box that comes up is read and
// then dismissed with a click on its OK button.
class MessageBoxAnswerer final : public QObject
{
    Q_OBJECT

public:
    struct Answered
    {
        QString title;
        QString text;
        QString informativeText;
        int icon = 0;
        // Both labels' formats plain, so that no text from outside is drawn as markup.
        bool plainText = false;
        // The narrowest of the box's text labels, and the width its widest word needs
        // there (an address, the folder): a word wider than its label is broken.
        int narrowestLabel = 0;
        int widestWord = 0;
    };

    explicit MessageBoxAnswerer(QObject *parent = nullptr);

    QList<Answered> answered() const { return m_answered; }
    QStringList texts() const;
    void clear() { m_answered.clear(); }

    // The objectName of the button to answer with, where a box has it; OK otherwise.
    QString preferredButton;

private:
    void answerActiveBox();

    QTimer m_poll;
    QList<Answered> m_answered;
};
