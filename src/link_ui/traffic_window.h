#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace ondrix
{

class Prompter;
class TrafficRecorder;
class TrafficTableModel;

// "Traffic": what went over the wire on both channels, newest at the bottom,
// with the causes of failed requests as rows of their own. The table follows
// the newest row unless the engineer scrolled up. It looks at the recorder
// once a second and only while it is shown, so an open window costs one table
// update a second however fast the link runs (at four a second, painting the
// rows cost more than monitoring itself).
class TrafficWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;

    TrafficWindow(TrafficRecorder &recorder, Prompter &prompter, QWidget *parent = nullptr);
    ~TrafficWindow() override;

    // Takes the recorder's new entries into the table now.
    void refresh();
    // Writes the rows that pass the filter, one trace line each; false (and a
    // message said why) when the file could not be written.
    bool saveAsText(const QString &path);

    QTableView *table() const { return m_table; }
    QPushButton *pauseButton() const { return m_pause; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *saveButton() const { return m_save; }
    QLineEdit *filterBox() const { return m_filter; }
    int shownRows() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void askAndSave();
    void updateCount();

    TrafficRecorder &m_recorder;
    Prompter &m_prompter;
    TrafficTableModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_pause = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_save = nullptr;
    QLineEdit *m_filter = nullptr;
    QLabel *m_count = nullptr;
    QTimer m_refresh;
};

} // namespace ondrix
