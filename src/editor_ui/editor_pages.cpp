/*
 * Keeps the page models and makes each page's view only when it is first asked for. Views are
 * tracked through QPointer, so a view the window deletes reads as null and is skipped. Opening a
 * slot or the common page first makes sure the view exists, then lets the models fill the page and
 * returns the frame name to bring to the front. Before a Download it gathers the pages holding
 * unset entries and asks once whether to Set them.
 */
#include "editor_ui/editor_pages.h"

#include "editor_ui/page_view.h"
#include "editor_ui/page_view_catalog.h"
#include "model/config_page.h"
#include "model/station.h"

namespace ondrix
{

EditorPages::EditorPages(Station &station, Prompter &prompter, ReportSink &sink, StationEvents &events)
    : m_station(station), m_prompter(prompter), m_models({station, prompter, sink, events})
{
}

EditorPages::~EditorPages()
{
    // Views the window did not take are ours; those it took go with it,
    // and must not outlive the models they mirror.
    for (const QPointer<PageView> &view : m_views)
        delete view.data();
}

QList<PageView *> EditorPages::views() const
{
    QList<PageView *> out;
    // A view already destroyed leaves a null entry in m_views and is left out of the list.
    for (const QPointer<PageView> &view : m_views)
        if (view)
            out.append(view.data());
    return out;
}

PageView *EditorPages::view(ConfigPage page)
{
    // A live view of the same page is reused, so each page has at most one live view at a time.
    for (const QPointer<PageView> &view : m_views)
        if (view && view->model().page() == page)
            return view.data();
    PageModel *model = m_models.model(page);
    // When there is no model for the page, or no catalog entry for it, the result is null and
    // nothing is recorded.
    PageView *made = model ? createPageView(*model, m_prompter) : nullptr;
    if (made) {
        m_views.append(made);
        // The listener runs before any fill, so the window can take the view into its stack before
        // the view is first filled.
        if (m_viewMade)
            m_viewMade(made);
    }
    return made;
}

QString EditorPages::openSlot(int slot)
{
    // The view exists before the fill, so it shows what the fill brings.
    view(pageForSlot(m_station.ConfigReal, slot));
    return pageFrameName(m_models.openSlot(slot));
}

QString EditorPages::openCommonPage()
{
    view(ConfigPage::CommonIom);
    PageModel *model = m_models.openCommonPage();
    // Without a model the frame name still comes from the page itself, and no messages are shown.
    if (!model)
        return pageFrameName(ConfigPage::CommonIom);
    showPageMessages(m_prompter, model->fillMessages());
    return model->frameName();
}

QString unsetEntriesQuestion(const QStringList &pages)
{
    return QStringLiteral("Entries on %1 were not Set: a Download would not write them.\r\n"
                          "Set them before the Download?\r\n\r\n"
                          "Yes: Set, then Download.\r\n"
                          "No: Download without them (they stay on the page).\r\n"
                          "Cancel: no Download.")
        .arg(pages.join(QStringLiteral(" and ")));
}

bool EditorPages::setEntriesBeforeDownload()
{
    std::vector<PageModel *> unset;
    QStringList names;
    for (const auto &model : m_models.all()) {
        if (!model->holdsUnsetEntries())
            continue;
        unset.push_back(model.get());
        // The common IOM page is named by its caption, every other page by its slot number.
        names << (model->page() == ConfigPage::CommonIom
                      ? QStringLiteral("the page \"%1\"").arg(model->caption())
                      : QStringLiteral("the page of slot %1").arg(model->slot()));
    }
    if (unset.empty())
        return true;
    // No goes ahead without setting anything, Yes sets each listed page, and Cancel or any other
    // answer refuses the Download.
    switch (m_prompter.message(QStringLiteral("Download"), unsetEntriesQuestion(names), PromptIcon::Question,
                               PromptButtons::YesNoCancel)) {
    case PromptAnswer::No:
        return true;
    case PromptAnswer::Yes:
        break;
    default:
        return false;
    }
    // The first Set that does not store stops the loop, so later pages stay unset and the Download
    // is refused.
    for (PageModel *model : unset)
        if (!model->setConfirmed())
            return false;
    return true;
}

} // namespace ondrix
