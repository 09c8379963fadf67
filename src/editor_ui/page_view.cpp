/*
 * Base page frame: it names and captions itself from the model and owns the page's controls. It
 * refreshes them on every model change and returns to the first tab after each fill. The Set and
 * Default buttons it makes call the model and are registered with the controls, so sync enables
 * them.
 */
#include "editor_ui/page_view.h"

#include <QPushButton>

namespace ondrix
{

PageView::PageView(PageModel &model, Prompter &prompter, QWidget *parent)
    : QGroupBox(model.caption(), parent), m_model(model), m_controls(model, prompter, this)
{
    setObjectName(model.frameName());
    connect(&model, &PageModel::changed, this, &PageView::refresh);
    connect(&model, &PageModel::filled, this, &PageView::showFirstTab);
}

QPushButton *PageView::setButton(const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    connect(button, &QPushButton::clicked, this, [this] { m_model.set(); });
    m_controls.addButton(button);
    return button;
}

QPushButton *PageView::defaultButton(const QString &objectName)
{
    auto *button = new QPushButton(QStringLiteral("Default"), this);
    button->setObjectName(objectName);
    connect(button, &QPushButton::clicked, this, [this] { m_model.restoreDefaults(); });
    m_controls.addButton(button);
    return button;
}

void PageView::refresh()
{
    setTitle(m_model.caption());
    m_controls.sync();
}

} // namespace ondrix
