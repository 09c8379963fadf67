#pragma once

#include "scope/scope.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ondrix
{

class ChannelInfoDialog;
class MappingTables;
class ModbusLink;
class ScopeRangeDialog;
class StripChart;

// frmScope, "Scope": the selectors, the channel grid and the strip chart.
// The scope core does the work; the window mirrors it and forwards clicks.
// Its two small windows close with it.
class ScopeWindow : public QWidget
{
    Q_OBJECT
public:
    ScopeWindow(const MappingTables &tables, ScopePolling &polling, ModbusLink &link, Prompter &prompter,
                QWidget *parent = nullptr);
    ~ScopeWindow() override;

    Scope &scope() { return m_scope; }
    StripChart &chart() { return *m_chart; }
    QTableWidget &grid() { return *m_grid; }
    ChannelInfoDialog *channelInfoDialog() const { return m_infoDialog; }
    ScopeRangeDialog *rangeDialog() const { return m_rangeDialog; }

    // "Export CSV" and "Save picture" without their file dialogs; the reason
    // when the file could not be written.
    std::optional<QString> exportCsv(const QString &path);
    std::optional<QString> savePicture(const QString &path);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TopRowItem {
        QLabel *label; // none for the buttons
        QWidget *control;
        int width;
    };
    void buildControls();
    // The labelled selectors and the four buttons, left to right, for a
    // window of the given width; and where that row ends.
    std::vector<TopRowItem> topRow(int windowWidth) const;
    int topRowRight(int windowWidth) const;
    void layoutControls();
    void refreshSelectors();
    void refreshGrid();
    void refreshPauseCaption();
    void showChannelInfo();
    void showRangeDialog();
    void askExportCsv();
    void askSavePicture();

    Scope m_scope;
    ModbusLink &m_link;
    Prompter &m_prompter;
    QLabel *m_selectLabel = nullptr;
    QLabel *m_addressLabel = nullptr;
    QLabel *m_colorLabel = nullptr;
    QLabel *m_trackLabel = nullptr;
    QComboBox *m_io = nullptr;
    QComboBox *m_address = nullptr;
    QPushButton *m_color = nullptr;
    QComboBox *m_track = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_pause = nullptr;
    QPushButton *m_axis = nullptr;
    QPushButton *m_exportCsv = nullptr;
    QPushButton *m_savePicture = nullptr;
    QTableWidget *m_grid = nullptr;
    StripChart *m_chart = nullptr;
    QLabel *m_checked = nullptr;
    QLabel *m_unchecked = nullptr;
    ChannelInfoDialog *m_infoDialog = nullptr;
    ScopeRangeDialog *m_rangeDialog = nullptr;
    QPoint m_lastRelease;
};

} // namespace ondrix
