// SPDX-License-Identifier: MIT
#pragma once

#include "windowrun/runinputblocker.h"
#include "windows/singleinstance.h"

#include <memory>
#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class SetRun;
class WindowRunView;

// The main window: the set address, the button that downloads the set, its progress,
// and the ways to the Instructions window and the donation page. The run is the
// engine's; the window owns it and the view it reports to.
class Window1 final : public QMainWindow, public SingleInstance<Window1>
{
    Q_OBJECT

public:
    static constexpr bool VisibleWhenMade = true;
    ~Window1() override;

    // The script "Donate a Dollar!" runs.
    static constexpr int DonationScript = 168;

    QLineEdit *urlfield() const { return m_urlfield; }
    QLabel *StaticText1() const { return m_staticText1; }
    QPushButton *PushButton1() const { return m_pushButton1; }
    QPushButton *PushButton2() const { return m_pushButton2; }
    QPushButton *PushButton3() const { return m_pushButton3; }
    QProgressBar *ProgressBar1() const { return m_progressBar1; }

    // The items of the application's menu bar.
    QAction *FileMenu() const;
    QAction *FileDownloadLargest() const;
    QAction *UntitledMenu1() const;
    QAction *FileQuit() const;
    QAction *EditMenu() const;
    QAction *EditUndo() const;
    QAction *UntitledMenu0() const;
    QAction *EditCut() const;
    QAction *EditCopy() const;
    QAction *EditPaste() const;
    QAction *EditClear() const;

    void urlfield_Open();
    void urlfield_MouseEnter();
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();

    // True from the press of "Get The Set!" until its run is over.
    bool runInProgress() const { return m_inputBlocker.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class SingleInstance<Window1>;
    Window1();

    void applyWindowProperties();
    void createControls();
    void createUrlField();
    void createStaticText1();
    void createPushButton1();
    void createPushButton2();
    void createPushButton3();
    void createProgressBar1();
    void applyTabOrder();
    QPushButton *createButton(const QString &name, const QString &caption, const QRect &area);
    void reportFirstPaint();
    void quitAfterRun();

    QWidget *m_clientArea = nullptr;
    QLineEdit *m_urlfield = nullptr;
    QLabel *m_staticText1 = nullptr;
    QPushButton *m_pushButton1 = nullptr;
    QPushButton *m_pushButton2 = nullptr;
    QPushButton *m_pushButton3 = nullptr;
    QProgressBar *m_progressBar1 = nullptr;
    RunInputBlocker m_inputBlocker;
    std::unique_ptr<WindowRunView> m_runView;
    std::unique_ptr<SetRun> m_run;
    bool m_painted = false;
};
