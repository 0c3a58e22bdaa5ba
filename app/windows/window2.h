// SPDX-License-Identifier: MIT
#pragma once

#include "windows/singleinstance.h"

#include <QWidget>

class QLabel;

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

    // Makes the window visible and brings it to the front.
    void Show();
    // Hides the window; returns false, leaving the click to nobody else.
    bool Event_MouseDown(const QPoint &position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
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
};
