#include "editor_ui/editor_pages.h"

#include "editor_ui/page_view.h"
#include "editor_ui/page_view_catalog.h"

namespace ondrix
{

EditorPages::EditorPages(Station &station, Prompter &prompter, ReportSink &sink, StationEvents &events)
    : m_prompter(prompter), m_models({station, prompter, sink, events})
{
    for (const auto &model : m_models.all())
        if (PageView *view = createPageView(*model, prompter))
            m_views.append(view);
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
    for (const QPointer<PageView> &view : m_views)
        if (view)
            out.append(view.data());
    return out;
}

PageView *EditorPages::view(ConfigPage page) const
{
    for (const QPointer<PageView> &view : m_views)
        if (view && view->model().page() == page)
            return view.data();
    return nullptr;
}

QString EditorPages::openSlot(int slot)
{
    return pageFrameName(m_models.openSlot(slot));
}

QString EditorPages::openCommonPage()
{
    PageModel *model = m_models.openCommonPage();
    if (!model)
        return pageFrameName(ConfigPage::CommonIom);
    showPageMessages(m_prompter, model->fillMessages());
    return model->frameName();
}

} // namespace ondrix
