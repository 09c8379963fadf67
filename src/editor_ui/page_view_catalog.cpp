/*
 * Maps each configuration page to a factory that builds its view, choosing the factory by the
 * model's page. Each factory checks the model's concrete class with qobject_cast and returns null
 * on a mismatch, so a model of the wrong class never reaches a view constructor.
 */
#include "editor_ui/page_view_catalog.h"

#include "editor/ai_page_model.h"
#include "editor/ao_page_model.h"
#include "editor/common_iom_page_model.h"
#include "editor/do_page_model.h"
#include "editor/pi_page_model.h"
#include "editor/po_page_model.h"
#include "editor/tc_rtd_page_model.h"
#include "editor_ui/ai_page_view.h"
#include "editor_ui/ao_page_view.h"
#include "editor_ui/common_iom_page_view.h"
#include "editor_ui/do_page_view.h"
#include "editor_ui/pi_page_view.h"
#include "editor_ui/po_page_view.h"
#include "editor_ui/tc_rtd_page_view.h"

namespace ondrix
{

namespace
{

template <typename View, typename Model> PageView *make(PageModel &model, Prompter &prompter)
{
    // qobject_cast yields null when the model is not a Model, and the factory then makes nothing.
    auto *concrete = qobject_cast<Model *>(&model);
    return concrete ? new View(*concrete, prompter) : nullptr;
}

constexpr PageViewEntry kViews[] = {
    {ConfigPage::AI, &make<AiPageView, AiPageModel>},
    {ConfigPage::AO, &make<AoPageView, AoPageModel>},
    {ConfigPage::TcRtd, &make<TcRtdPageView, TcRtdPageModel>},
    {ConfigPage::DO, &make<DoPageView, DoPageModel>},
    {ConfigPage::PI, &make<PiPageView, PiPageModel>},
    {ConfigPage::PO, &make<PoPageView, PoPageModel>},
    {ConfigPage::CommonIom, &make<CommonIomPageView, CommonIomPageModel>},
};

} // namespace

std::span<const PageViewEntry> pageViewCatalog()
{
    return kViews;
}

PageView *createPageView(PageModel &model, Prompter &prompter)
{
    // The first entry matching the model's page wins, so a page listed twice uses only its first
    // line; an unlisted page gives null.
    for (const PageViewEntry &entry : pageViewCatalog())
        if (entry.page == model.page())
            return entry.create(model, prompter);
    return nullptr;
}

} // namespace ondrix
