#pragma once

#include "model/station.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace ondrix
{

// "Review changes...": what a Download would change, grouped by slot, with
// the module's value and the one it would get. "Download" hands over to the
// window's Download, "Revert slot" takes the selected slot's edits back.
class ReviewChangesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReviewChangesDialog(Station &station, QWidget *parent = nullptr);

    // Reads the change list of the station again.
    void refresh();
    // The slot of the selected group or row; -1 when nothing is selected.
    int selectedSlot() const;
    void selectSlot(int slot);

signals:
    // "Download" was pressed; the dialog has closed.
    void downloadRequested();
    // "Revert slot" put these slots' ConfigSetting back.
    void slotsReverted(const QList<int> &slots);

private:
    void revertSelectedSlot();
    void updateButtons();

    Station &m_station;
    QLabel *m_summary = nullptr;
    QTreeWidget *m_tree = nullptr;
    QPushButton *m_download = nullptr;
    QPushButton *m_revert = nullptr;
};

} // namespace ondrix
