#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace ondrix
{

// frmSplash: a borderless picture in the middle of the screen. Its timer
// (1000 ms), a click or any key ends it: finished() is emitted once and the
// window closes.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);
    bool isFinished() const { return m_finished; }

signals:
    void finished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish();

    QTimer *m_timer = nullptr;
    QLabel *m_picture = nullptr;
    bool m_finished = false;
};

} // namespace ondrix
