#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ondrix::fw
{

// The progress window of the block transfer: a text, a bar, the percentage in
// its title and a " Cancel " button. Cancel, Escape and the window manager's
// close only hide it; the next step shows it again. It comes back where it
// was last closed, also in the next run of the program.
class CProgressWnd : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxTextLength = 512;

    explicit CProgressWnd(QWidget *parent = nullptr);

    void SetRange(int lower, int upper);
    void SetText(const QString &text);
    void SetPos(int position);
    void StepIt() { SetPos(m_position + m_step); }
    void Cancel();
    // Saves the position and destroys the window.
    void Close();

    QString caption() const { return m_caption; }
    int position() const { return m_position; }
    int lower() const { return m_lower; }
    int upper() const { return m_upper; }
    int percent() const { return m_percent; }
    bool isCancelled() const { return m_cancelled; }
    QString text() const;

public slots:
    void reject() override { Cancel(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void placeOnScreen();

    QString m_caption = QStringLiteral("Progress");
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 1;
    int m_position = 0;
    int m_percent = 0;
    bool m_cancelled = false;
    bool m_savePosition = true;
    QLabel *m_text;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};

} // namespace ondrix::fw
