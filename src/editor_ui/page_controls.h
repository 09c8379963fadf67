#pragma once

#include "editor/page_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

namespace ondrix
{

// The widgets of one page bound to its model: each control mirrors its cell
// (text or item, enabled, shown) and hands what the user does to the model.
// Text boxes get the entry handling: the key filter with its beep, Enter
// moving down the column, the whole text selected on focus, and the entry
// rule when the focus leaves, whose message boxes open once per bad entry.
class PageControls : public QObject
{
    Q_OBJECT
public:
    PageControls(PageModel &model, Prompter &prompter, QObject *parent = nullptr);

    // The control of a cell, named after the page's control
    // ("txtCAIHighAlarm_3" for a channel field, "cboCAIFilterMode" for a
    // page-level one).
    QWidget *create(int field, int row, QWidget *parent);
    QWidget *control(int field, int row = 0) const;

    // Widgets that follow a channel row: shown with the row, disabled on a
    // duplex partner slot (the row's channel label).
    void addRowWidget(int row, QWidget *widget);
    // A label that follows a page-level field (shown and enabled with it).
    void addFieldLabel(int field, QWidget *label);
    // "Set" and "Default", enabled unless the page is read-only.
    void addButton(QPushButton *button);

    // Mirrors every cell into its control.
    void sync();

    PageModel &model() { return m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        int field = 0;
        int row = 0;
    };
    void syncControl(QWidget *widget, const Binding &binding);
    void entryLeft(const Binding &binding);
    void showMessages(const PageMessages &messages);

    PageModel &m_model;
    Prompter &m_prompter;
    QHash<QWidget *, Binding> m_bindings;
    QHash<qint64, QWidget *> m_controls;
    QList<QPair<int, QPointer<QWidget>>> m_rowWidgets;
    QList<QPair<int, QPointer<QWidget>>> m_fieldLabels;
    QList<QPointer<QPushButton>> m_buttons;
    // Set while a focus-out check runs and its boxes are open: the focus
    // moves and comes back meanwhile, which must not start a second check.
    bool m_checking = false;
};

} // namespace ondrix
