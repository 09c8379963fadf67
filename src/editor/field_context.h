#pragma once

#include "editor/page_message.h"
#include "model/node_config.h"

#include <QString>
#include <QStringList>

namespace ondrix
{

class PageModel;

// What a field's conversions see of its page: the slot and row, the module,
// both copies of the model and the current contents of the row's other
// controls (a range combo's text decides the conversion of the row's values
// on some pages).
class FieldContext
{
public:
    FieldContext(const PageModel &page, int field, int row);

    const PageModel &page() const { return m_page; }
    int field() const { return m_field; }
    int row() const { return m_row; }
    int slot() const;
    // The module of the slot as the station reports it (ConfigReal).
    QString module() const;
    const NodeConfig &setting() const;
    const NodeConfig &real() const;

    // This field's items (choice fields).
    QStringList items() const;
    // Current text / item index of another control of this row (or of a
    // page-level control); empty / -1 for an unknown name.
    QString text(const QString &controlName) const;
    int choice(const QString &controlName) const;

private:
    const PageModel &m_page;
    int m_field;
    int m_row;
};

// The focus-out check of one box: reads and rewrites the box's text and the
// texts of the row's other boxes, and collects the error boxes to show.
class EntryContext : public FieldContext
{
public:
    EntryContext(PageModel &page, int field, int row);

    QString ownText() const;
    void setOwnText(const QString &text);
    void setText(const QString &controlName, const QString &text);
    // The text of the value the fill (or the last "Set") put behind the box.
    QString storedText() const;
    void refuse(const QString &message) { m_messages << entryError(message); }

    const PageMessages &messages() const { return m_messages; }

private:
    PageModel &m_mutablePage;
    PageMessages m_messages;
};

} // namespace ondrix
