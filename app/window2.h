#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

// The Instructions window: the application's name and a fixed explanation. A click
// anywhere in it puts it away; it is kept, size and all, for the next time.
class Window2 final : public QWidget
{
    Q_OBJECT

public:
    // Made, and shown, on the first call.
    static Window2 &instance();
    // The instance if it has been made, without making it.
    static Window2 *existing();
    static void release();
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
    Window2();

    void applyWindowProperties();
    void createControls();
    void answerMenuShortcuts();
    void followWindowSize();

    QLabel *m_staticText1 = nullptr;
    QLabel *m_staticText2 = nullptr;

    static inline QPointer<Window2> s_instance;
};
