// SPDX-License-Identifier: MIT
#include "messageboxanswerer.h"

#include <limits>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

MessageBoxAnswerer::MessageBoxAnswerer(QObject *parent) : QObject(parent)
{
    // A modal box runs its own event loop, which keeps this timer going.
    m_poll.setInterval(10);
    // The check runs off a 10 ms timer rather than off a signal from the box, so each box is
    // caught within one tick of becoming the active modal widget.
    connect(&m_poll, &QTimer::timeout, this, &MessageBoxAnswerer::answerActiveBox);
    // Started at once, so an answerer made before the code under test opens a box is already
    // watching when the box appears.
    m_poll.start();
}

QStringList MessageBoxAnswerer::texts() const
{
    QStringList texts;
    for (const Answered &box : m_answered)
        texts.append(box.text);
    return texts;
}

void MessageBoxAnswerer::answerActiveBox()
{
    // Only a visible modal QMessageBox is answered; any other dialog, or no dialog, is left alone
    // and the next tick tries again.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    // OK is the default answer; a child button whose objectName equals preferredButton replaces
    // it, and a box with neither stays open with nothing recorded.
    QAbstractButton *answer = box->button(QMessageBox::Ok);
    if (!preferredButton.isEmpty()) {
        if (auto *preferred = box->findChild<QAbstractButton *>(preferredButton))
            answer = preferred;
    }
    if (!answer)
        return;
    // plain starts from the box's own format and is ANDed with each text label's, so one rich-text
    // label makes it false.
    bool plain = box->textFormat() == Qt::PlainText;
    // With no text label at all, narrowest stays at the int maximum and widestWord at 0.
    int narrowest = std::numeric_limits<int>::max();
    int widestWord = 0;
    for (const QLabel *label : box->findChildren<QLabel *>()) {
        // Empty labels and the icon's label, which holds a pixmap, take no part in the widths.
        if (label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        plain = plain && label->textFormat() == Qt::PlainText;
        narrowest = qMin(narrowest, label->width());
        // Words are split at single spaces only, so an address or a path counts as one word; for
        // example, a 300-pixel word in a 250-pixel label shows widestWord above narrowestLabel.
        for (const QString &word : label->text().split(u' '))
            widestWord = qMax(widestWord, label->fontMetrics().horizontalAdvance(word));
    }
    // Everything is read before the click, which closes the box.
    m_answered.append({box->windowTitle(), box->text(), box->informativeText(), int(box->icon()),
                       plain, narrowest, widestWord});
    QTest::mouseClick(answer, Qt::LeftButton);
}
