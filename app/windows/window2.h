// SPDX-License-Identifier: MIT
#pragma once

#include "windows/singleinstance.h"

#include <QWidget>

class QLabel;
class QScrollArea;

// The Instructions window: the application's name and a fixed explanation. A click
// anywhere in it puts it away; it is kept, size and all, for the next time.
class Window2 final : public QWidget, public SingleInstance<Window2>
{
    Q_OBJECT

public:
    static constexpr bool VisibleWhenMade = true;
    ~Window2() override;

    QLabel *StaticText1() const { return m_staticText1; }
    QLabel *StaticText2() const { return m_staticText2; }
    // What today's service and this version add, below the text of old.
    QLabel *addedText() const { return m_addedText; }
    // Holds both texts, scrolled when they do not fit.
    QScrollArea *body() const { return m_body; }

    // Makes the window visible and brings it to the front.
    void Show();
    // Hides the window; returns false, leaving the click to nobody else.
    bool Event_MouseDown(const QPoint &position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Escape puts the window away, as a click does.
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class SingleInstance<Window2>;
    Window2();

    void applyWindowProperties();
    void createControls();
    void answerMenuShortcuts();
    void followWindowSize();

    QLabel *m_staticText1 = nullptr;
    QLabel *m_staticText2 = nullptr;
    QLabel *m_addedText = nullptr;
    QScrollArea *m_body = nullptr;
};
