/*
 * Makes each page control from the model's field descriptor and records its field and row in two
 * lookups. The destroyed signal removes both entries, so the lookups only ever hold live widgets.
 * User actions (text edits, combo picks, check clicks, option clicks) go straight to the model,
 * and the prompter shows any messages the model returns. sync and syncControl copy the model's
 * cells back into the widgets, blocking signals or using user-only signals, so the copy never
 * feeds back into the model. The event filter handles text boxes: it vets keys, moves the focus on
 * Enter, selects the text on focus and runs the entry check on focus out.
 */
#include "editor_ui/page_controls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace ondrix
{

namespace
{

// Packs the field into the high 32 bits and the row into the low 32. Casting the row to quint32
// keeps a negative row from spreading sign bits into the field part. For example, field 2, row 5
// gives 0x0000000200000005.
qint64 cellKey(int field, int row)
{
    return (qint64(field) << 32) | quint32(row);
}

bool isEnter(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

PageControls::PageControls(PageModel &model, Prompter &prompter, QObject *parent)
    : QObject(parent), m_model(model), m_prompter(prompter)
{
}

QWidget *PageControls::create(int field, int row, QWidget *parent)
{
    const FieldDescriptor &d = m_model.field(field);
    // A channel field takes the control-array name of its row, while a page-level field keeps the
    // bare control name.
    QString name = d.scope == FieldScope::Channel ? controlArrayName(d.controlName, row) : d.controlName;
    if (d.kind == ControlKind::Options)
        name += QStringLiteral("_Options");
    QWidget *widget = nullptr;
    switch (d.kind) {
    case ControlKind::Text: {
        auto *box = new QLineEdit(parent);
        // textEdited fires only on user edits and not on setText, so syncControl's rewrites do not
        // loop back into the model.
        connect(box, &QLineEdit::textEdited, this,
                [this, field, row](const QString &text) { m_model.editText(field, row, text); });
        box->installEventFilter(this);
        widget = box;
        break;
    }
    case ControlKind::Choice: {
        auto *combo = new QComboBox(parent);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // activated fires only for a user pick, so setCurrentIndex in syncControl does not reach
        // the model.
        connect(combo, &QComboBox::activated, this,
                [this, field, row](int index) { showMessages(m_model.pickChoice(field, row, index)); });
        widget = combo;
        break;
    }
    case ControlKind::Options: {
        // The options carry the control array's names, their row the field's
        // name with "_Options".
        auto *frame = new QWidget(parent);
        auto *layout = new QHBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *group = new QButtonGroup(frame);
        // The options are built once, from the cell's items at creation; from then on syncControl
        // only changes which one is checked.
        const QStringList items = m_model.cell(field, row).items;
        for (int i = 0; i < items.size(); ++i) {
            auto *option = new QRadioButton(items.at(i), frame);
            // Options are numbered by their index, not by the row, so options on different rows
            // share names; only the frame's name carries the row.
            option->setObjectName(controlArrayName(d.controlName, i));
            group->addButton(option, i);
            layout->addWidget(option);
        }
        connect(group, &QButtonGroup::idClicked, this,
                [this, field, row](int index) { showMessages(m_model.pickChoice(field, row, index)); });
        widget = frame;
        break;
    }
    case ControlKind::Check: {
        auto *check = new QCheckBox(parent);
        // Checked maps to choice 1 and unchecked to 0, the same values syncControl reads back.
        connect(check, &QCheckBox::clicked, this, [this, field, row](bool checked) {
            showMessages(m_model.pickChoice(field, row, checked ? 1 : 0));
        });
        widget = check;
        break;
    }
    }
    widget->setObjectName(name);
    const Binding binding{field, row};
    m_bindings.insert(widget, binding);
    // QHash::insert replaces any earlier widget recorded for the same cell key.
    m_controls.insert(cellKey(field, row), widget);
    // Removing both entries on destruction keeps sync and control() from reaching a deleted
    // widget; the lambda uses the pointer only as a key and never dereferences it.
    connect(widget, &QObject::destroyed, this, [this, widget, field, row] {
        m_bindings.remove(widget);
        m_controls.remove(cellKey(field, row));
    });
    // The new control shows the model's state at once, without waiting for the next sync.
    syncControl(widget, binding);
    return widget;
}

QWidget *PageControls::control(int field, int row) const
{
    // Null when no live control exists for that cell.
    return m_controls.value(cellKey(field, row));
}

void PageControls::addRowWidget(int row, QWidget *widget)
{
    m_rowWidgets.append({row, widget});
}

void PageControls::addFieldLabel(int field, QWidget *label)
{
    m_fieldLabels.append({field, label});
}

void PageControls::addButton(QPushButton *button)
{
    m_buttons.append(button);
}

void PageControls::sync()
{
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it)
        syncControl(it.key(), it.value());
    for (const auto &[row, widget] : m_rowWidgets) {
        // Row widgets, field labels and buttons are held through QPointer, and any that is already
        // destroyed is skipped.
        if (!widget)
            continue;
        widget->setVisible(m_model.rowShown(row));
        // Row widgets are enabled only while the page is not read-only.
        widget->setEnabled(!m_model.readOnly());
    }
    for (const auto &[field, label] : m_fieldLabels) {
        if (!label)
            continue;
        const FieldCell &c = m_model.cell(field);
        label->setVisible(c.shown);
        label->setEnabled(c.enabled);
    }
    for (const QPointer<QPushButton> &button : m_buttons)
        if (button)
            button->setEnabled(m_model.buttonsEnabled());
}

void PageControls::syncControl(QWidget *widget, const Binding &binding)
{
    const FieldDescriptor &d = m_model.field(binding.field);
    const FieldCell &c = m_model.cell(binding.field, binding.row);
    // A page-level field ignores row visibility, while a channel control is shown only when both
    // its row and its cell are shown.
    const bool rowInUse = d.scope == FieldScope::Page || m_model.rowShown(binding.row);
    widget->setVisible(rowInUse && c.shown);
    widget->setEnabled(c.enabled);
    if (auto *box = qobject_cast<QLineEdit *>(widget)) {
        // Rewriting the text the user is typing would move the cursor.
        if (box->text() != c.text)
            box->setText(c.text);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // The blocker keeps clear, addItems and setCurrentIndex from emitting while the combo is
        // mirrored.
        const QSignalBlocker blocker(combo);
        QStringList current;
        for (int i = 0; i < combo->count(); ++i)
            current << combo->itemText(i);
        // The list is rebuilt only when its texts differ, so an unchanged list is not cleared and
        // refilled on every sync.
        if (current != c.items) {
            combo->clear();
            combo->addItems(c.items);
        }
        combo->setCurrentIndex(c.choice);
        // A value outside the list is still named, as the page shows it.
        combo->setPlaceholderText(c.choice < 0 ? c.text : QString());
    } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        const QSignalBlocker blocker(check);
        // Only choice 1 checks the box; any other value, including -1, leaves it unchecked.
        check->setChecked(c.choice == 1);
    } else if (auto *group = widget->findChild<QButtonGroup *>()) {
        // No option checked is a state an exclusive group cannot reach.
        group->setExclusive(false);
        for (QAbstractButton *option : group->buttons()) {
            const QSignalBlocker blocker(option);
            // An option is checked only when its group id equals the choice, so a choice of -1
            // leaves every option unchecked.
            option->setChecked(group->id(option) == c.choice);
        }
        group->setExclusive(true);
    }
}

void PageControls::showMessages(const PageMessages &messages)
{
    showPageMessages(m_prompter, messages);
}

void PageControls::entryLeft(const Binding &binding)
{
    if (m_checking)
        return;
    m_checking = true;
    showMessages(m_model.leaveEntry(binding.field, binding.row));
    // The flag clears once the messages have been shown, so the next focus-out runs its check
    // again.
    m_checking = false;
}

bool PageControls::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // Only bound line edits are handled here; everything else goes to the base filter.
    if (!box || !m_bindings.contains(box))
        return QObject::eventFilter(watched, event);
    const Binding binding = m_bindings.value(box);

    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const FieldDescriptor &d = m_model.field(binding.field);
        if (isEnter(*key)) {
            // Enter moves the focus to the same field's control in the target row, when the model
            // names a row and that control exists. The move uses TabFocusReason, so this box's
            // focus-out check still runs.
            if (const std::optional<int> target = m_model.enterTarget(binding.field, binding.row))
                if (QWidget *next = control(binding.field, *target))
                    next->setFocus(Qt::TabFocusReason);
            // An analog box swallows Enter with a beep, after any focus move; other boxes let the
            // key through.
            if (d.keyFilter == KeyFilter::Analog) {
                QApplication::beep();
                return true;
            }
            return false;
        }
        // Keys that type nothing move the cursor or the focus, and shortcuts
        // (copy, paste) pass: a pasted text meets the entry rule on leaving.
        const QString text = key->text();
        if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
            key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape ||
            key->key() == Qt::Key_Delete)
            return false;
        // Every character of the key's text must be accepted. The first rejected one beeps and
        // eats the whole key, so none of its text is typed.
        for (const QChar c : text) {
            if (!m_model.keyAccepted(binding.field, c)) {
                QApplication::beep();
                return true;
            }
        }
        return false;
    }
    case QEvent::FocusIn:
        // After the mouse press that gave the focus has placed the cursor.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return false;
    case QEvent::FocusOut: {
        // A box opening (or another window taking over) is no finished
        // entry; the check runs when the user moves on within the page.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Any other reason, such as Tab, a click elsewhere or the Enter move, runs the entry
        // check.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            entryLeft(binding);
        return false;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace ondrix
